// The export as hosts commonly declare it, besides the declaration the README gives (Clipwright).
using System.Runtime.InteropServices;

// What most hosts write: the return is marshalled as a 4-byte Win32 BOOL, so every bit of the
// return register's low 32 counts, and the strings go in the ANSI code page.
static class PlainDeclaration
{
    [DllImport("clipwright.dll", CallingConvention = CallingConvention.Cdecl)]
    public static extern bool OptimizeAnimation(string animationPath, string skeletonPath, int level,
                                                bool makeAdditive);
}

// The same with the return read as the one byte a C bool is.
static class OneByteReturnDeclaration
{
    [DllImport("clipwright.dll", CallingConvention = CallingConvention.Cdecl)]
    [return: MarshalAs(UnmanagedType.I1)]
    public static extern bool OptimizeAnimation(string animationPath, string skeletonPath, int level,
                                                bool makeAdditive);
}
