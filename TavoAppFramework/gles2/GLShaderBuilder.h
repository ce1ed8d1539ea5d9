#pragma once

#include <string>
#include <utility>
#include <vector>

namespace Tavo {

// Shader compiling and program linking that never fails silently: a shader that does not
// compile or a program that does not link is deleted and comes back as 0, with the driver's
// log in the message. Both the built-in programs and render effects build through here.
namespace GLShaderBuilder {

// A compiled shader name, or 0 with the reason (and the compile log) in error. log, when given,
// receives the driver's compile log whatever the outcome (empty when the driver wrote none):
// a shader that compiles may still come with warnings.
unsigned int CompileShader(unsigned int type, const std::string& source, std::string& error,
                           std::string* log = nullptr);

// Links a program of the given shaders (0 entries are skipped) with the attribute locations
// bound first. The program name, or 0 with the link log in error. The shaders are not deleted.
unsigned int LinkProgram(const std::vector<unsigned int>& shaders,
                         const std::vector<std::pair<const char*, int>>& attributes,
                         std::string& error);

}  // namespace GLShaderBuilder

}  // namespace Tavo
