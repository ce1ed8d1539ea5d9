// The first call of a function of a library loaded at first use (cmake/TavoLazyLibraries.cmake):
// each such function is a stub in the program that jumps through its slot; the slot first holds
// an entry that pushes the function's number and comes here, which loads the library, finds the
// function, puts it in the slot and goes on into it with the caller's registers and stack as
// they were. Every later call jumps straight to the function.
#include <dlfcn.h>

#include <cstdio>
#include <cstdlib>
#include <mutex>

extern "C" {
// Made by the build for each program: the functions' names, the library of each, the libraries'
// names (their sonames), and the slots (in the stubs' own assembly).
extern const char* const tavo_lazy_names[];
extern const unsigned short tavo_lazy_library_of[];
extern const char* const tavo_lazy_libraries[];
extern const unsigned tavo_lazy_library_count;
extern void* tavo_lazy_slots[];

// Called by tavo_lazy_common with the number its entry pushed; answers the function.
void* tavo_lazy_resolve(unsigned long index)
{
    static std::mutex lock;
    static void* handles[64];
    std::lock_guard<std::mutex> hold(lock);
    const unsigned library = tavo_lazy_library_of[index];
    if (library >= tavo_lazy_library_count || library >= sizeof handles / sizeof handles[0])
        std::abort();
    if (!handles[library]) {
        // As the loader would have loaded it at the start: its symbols join the global scope.
        handles[library] = ::dlopen(tavo_lazy_libraries[library], RTLD_LAZY | RTLD_GLOBAL);
        if (!handles[library]) {
            std::fprintf(stderr, "cannot load %s: %s\n", tavo_lazy_libraries[library], ::dlerror());
            std::abort();
        }
    }
    void* function = ::dlsym(handles[library], tavo_lazy_names[index]);
    if (!function) {
        std::fprintf(stderr, "%s has no %s\n", tavo_lazy_libraries[library], tavo_lazy_names[index]);
        std::abort();
    }
    __atomic_store_n(&tavo_lazy_slots[index], function, __ATOMIC_RELEASE);
    return function;
}
}

// Entered from a function's first entry with its number on the stack above the caller's return
// address (the stack then 16-byte aligned). Keeps every register that carries arguments (the six
// integer ones, %rax with a variadic call's count of vector registers, %xmm0-7) across the
// resolver, then jumps into the function as if the caller had called it (%r11 is scratch at
// a call).
asm(R"(
    .text
    .globl tavo_lazy_common
    .hidden tavo_lazy_common
    .type tavo_lazy_common, @function
tavo_lazy_common:
    pushq %rdi
    pushq %rsi
    pushq %rdx
    pushq %rcx
    pushq %r8
    pushq %r9
    pushq %rax
    subq $136, %rsp
    movdqu %xmm0, 0(%rsp)
    movdqu %xmm1, 16(%rsp)
    movdqu %xmm2, 32(%rsp)
    movdqu %xmm3, 48(%rsp)
    movdqu %xmm4, 64(%rsp)
    movdqu %xmm5, 80(%rsp)
    movdqu %xmm6, 96(%rsp)
    movdqu %xmm7, 112(%rsp)
    movq 192(%rsp), %rdi
    call tavo_lazy_resolve
    movq %rax, %r11
    movdqu 0(%rsp), %xmm0
    movdqu 16(%rsp), %xmm1
    movdqu 32(%rsp), %xmm2
    movdqu 48(%rsp), %xmm3
    movdqu 64(%rsp), %xmm4
    movdqu 80(%rsp), %xmm5
    movdqu 96(%rsp), %xmm6
    movdqu 112(%rsp), %xmm7
    addq $136, %rsp
    popq %rax
    popq %r9
    popq %r8
    popq %rcx
    popq %rdx
    popq %rsi
    popq %rdi
    addq $8, %rsp
    jmp *%r11
    .size tavo_lazy_common, .-tavo_lazy_common
)");
