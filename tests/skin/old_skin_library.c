// SPDX-License-Identifier: GPL-3.0-or-later
/* Stands in for the skin library older versions left beside the program: a 32-bit Windows
   DLL with the entry point, which a 64-bit program cannot load. Built with
   i686-w64-mingw32-gcc only to lie where the program meets it; it is never run. */
__declspec(dllexport) int __stdcall SkinH_AttachRes(const unsigned char *skin, int size, const char *password,
                                                    int hue, int saturation, int brightness) {
    (void)skin, (void)size, (void)password, (void)hue, (void)saturation, (void)brightness;
    return 1;
}
