// This test program loads the browser engine's libraries at the first call into them, not at its
// start (tests/CMakeLists.txt): the engine is not there before, and a call into it or into its
// GLib, a variadic one with integer, floating-point and string arguments among them, gives what
// the library's function gives.

#include <gtest/gtest.h>

#include <dlfcn.h>

#include <string>

extern "C" {
unsigned webkit_get_major_version();
char* g_strdup_printf(const char* format, ...);
void g_free(void* memory);
}

namespace {

bool Loaded(const char* soname)
{
    void* handle = ::dlopen(soname, RTLD_LAZY | RTLD_NOLOAD);
    if (handle)
        ::dlclose(handle);
    return handle != nullptr;
}

TEST(LazyWebEngineTest, TheEngineIsLoadedAtTheFirstCallIntoIt)
{
#if !defined(__x86_64__)
    GTEST_SKIP() << "the engine's libraries are loaded at the start on this machine";
#endif
    ASSERT_FALSE(Loaded("libWPEWebKit-1.1.so.0"));
    EXPECT_EQ(webkit_get_major_version(), 2u);
    EXPECT_TRUE(Loaded("libWPEWebKit-1.1.so.0"));
    char* text = g_strdup_printf("%d %.2f %s %ld %.1f", 7, 2.5, "x", 1234567890123L, -0.5);
    ASSERT_NE(text, nullptr);
    EXPECT_EQ(std::string(text), "7 2.50 x 1234567890123 -0.5");
    g_free(text);
}

}  // namespace
