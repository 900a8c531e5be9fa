// Paths into folders with non-ASCII names, passed as UTF-8 through the README's declaration.
using System;
using System.IO;
using System.Linq;
using System.Runtime.InteropServices;
using System.Text;

static class Utf8PathCases
{
    static readonly string[] FolderNames = { "J\u00f6rg", "\u30a2\u30cb\u30e1" };  // Jörg, アニメ

    public static void Run(string work, Report report)
    {
        Console.WriteLine("ANSI code page " + GetACP());
        var (referenceClip, referenceSkeleton) = ClipFixtures.WritePair(Path.Combine(work, "reference"));
        bool referenceResult = Clipwright.OptimizeAnimation(referenceClip, referenceSkeleton, 4, false);
        report.Check("call on an ASCII path", referenceResult, "returned False");
        byte[] reference = File.ReadAllBytes(referenceClip);

        for (int n = 0; n < FolderNames.Length; ++n)
        {
            string name = FolderNames[n];
            string parent = Path.Combine(work, "only" + n);
            string folder = Path.Combine(parent, name);
            var (clip, skeleton) = ClipFixtures.WritePair(folder);
            bool result = Clipwright.OptimizeAnimation(clip, skeleton, 4, false);
            report.Check(name + ": returns True and writes what an ASCII path gets",
                         result && File.ReadAllBytes(clip).SequenceEqual(reference),
                         result ? "the output differs" : "returned False");
            string entries = Outputs.Entries(folder) + " | " + Outputs.Entries(parent);
            report.Check(name + ": nothing else is written", entries == "clip.gltf, skeleton.gltf | " + name, entries);

            // The same bytes read in the code page name another folder; with both present the call
            // cannot know which one the host meant.
            string codePageName = CodePageReading(Encoding.UTF8.GetBytes(name));
            if (codePageName == null || codePageName == name)
            {
                report.Skip(name + " beside its code-page reading", "its UTF-8 bytes name no other folder here");
                continue;
            }
            string both = Path.Combine(work, "both" + n);
            var meant = ClipFixtures.WritePair(Path.Combine(both, name));
            var other = ClipFixtures.WritePair(Path.Combine(both, codePageName));
            byte[] meantBefore = File.ReadAllBytes(meant.clip);
            byte[] otherBefore = File.ReadAllBytes(other.clip);
            bool ambiguous = Clipwright.OptimizeAnimation(meant.clip, meant.skeleton, 4, false);
            report.Check(name + " beside " + codePageName + ": returns False", !ambiguous, "returned True");
            bool meantKept = File.ReadAllBytes(meant.clip).SequenceEqual(meantBefore);
            bool otherKept = File.ReadAllBytes(other.clip).SequenceEqual(otherBefore);
            report.Check(name + " beside " + codePageName + ": neither clip changes", meantKept && otherKept,
                         "replaced the clip in " + (meantKept ? codePageName : name));
        }
    }

    // `bytes` read in the ANSI code page, as a narrow file API reads them; null when they are not
    // valid there or give a character no file name holds.
    static string CodePageReading(byte[] bytes)
    {
        const uint CodePageAnsi = 0;
        const uint ErrorOnInvalidCharacters = 8;
        int length = MultiByteToWideChar(CodePageAnsi, ErrorOnInvalidCharacters, bytes, bytes.Length, null, 0);
        if (length <= 0)
        {
            return null;
        }
        var wide = new char[length];
        MultiByteToWideChar(CodePageAnsi, ErrorOnInvalidCharacters, bytes, bytes.Length, wide, length);
        string name = new string(wide);
        return name.Any(c => c < 0x20 || Path.GetInvalidFileNameChars().Contains(c)) ? null : name;
    }

    [DllImport("kernel32.dll")]
    static extern uint GetACP();

    [DllImport("kernel32.dll", CharSet = CharSet.Unicode)]
    static extern int MultiByteToWideChar(uint codePage, uint flags, byte[] multiByte, int multiByteLength,
                                          [Out] char[] wide, int wideLength);
}
