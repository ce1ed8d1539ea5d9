/*
 * Compiles shader source and links the resulting shaders into a program, reading the driver's info
 * log for both kinds of object through one helper. Each object goes through creation, its work and
 * a status query, and a failed one is deleted before 0 is returned, so a caller owns just the
 * non-zero names it receives. A GL context must be current on the calling thread.
 */
#include "TavoAppFramework/gles2/GLShaderBuilder.h"

#include <GLES2/gl2.h>

namespace Tavo {

namespace {

std::string ReadGLInfoLog(GLuint object, bool isProgram)
{
    GLint length = 0;
    if (isProgram)
        glGetProgramiv(object, GL_INFO_LOG_LENGTH, &length);
    else
        glGetShaderiv(object, GL_INFO_LOG_LENGTH, &length);
    // The length counts the terminating NUL, so 1 means an empty log.
    if (length <= 1)
        return std::string();
    std::string log(static_cast<std::size_t>(length), '\0');
    GLsizei written = 0;
    if (isProgram)
        glGetProgramInfoLog(object, length, &written, log.data());
    else
        glGetShaderInfoLog(object, length, &written, log.data());
    // The count written leaves out the NUL: a length of 12 gives 11 characters, and the resize
    // drops the spare byte.
    log.resize(static_cast<std::size_t>(written > 0 ? written : 0));
    return log;
}

}  // namespace

unsigned int GLShaderBuilder::CompileShader(unsigned int type, const std::string& source, std::string& error,
                                            std::string* log)
{
    if (log != nullptr)
        log->clear();
    const GLuint shader = glCreateShader(type);
    if (shader == 0) {
        error = "glCreateShader failed";
        return 0;
    }
    const char* text = source.c_str();
    glShaderSource(shader, 1, &text, nullptr);
    glCompileShader(shader);
    // Read before the failure branch, because deleting the shader would lose its log.
    const std::string compileLog = ReadGLInfoLog(shader, false);
    if (log != nullptr)
        *log = compileLog;
    GLint status = GL_FALSE;
    glGetShaderiv(shader, GL_COMPILE_STATUS, &status);
    if (status == GL_FALSE) {
        error =
            std::string(type == GL_VERTEX_SHADER ? "vertex" : "fragment") + " shader does not compile: " + compileLog;
        glDeleteShader(shader);
        return 0;
    }
    return shader;
}

unsigned int GLShaderBuilder::LinkProgram(const std::vector<unsigned int>& shaders,
                                          const std::vector<std::pair<const char*, int>>& attributes,
                                          std::string& error)
{
    const GLuint program = glCreateProgram();
    if (program == 0) {
        error = "glCreateProgram failed";
        return 0;
    }
    for (unsigned int shader : shaders)
        if (shader != 0)
            glAttachShader(program, shader);
    // Bindings take effect at the next link, so they have to come before glLinkProgram.
    for (const auto& attribute : attributes)
        glBindAttribLocation(program, static_cast<GLuint>(attribute.second), attribute.first);
    glLinkProgram(program);
    GLint status = GL_FALSE;
    glGetProgramiv(program, GL_LINK_STATUS, &status);
    if (status == GL_FALSE) {
        error = "program does not link: " + ReadGLInfoLog(program, true);
        glDeleteProgram(program);
        return 0;
    }
    return program;
}

}  // namespace Tavo
