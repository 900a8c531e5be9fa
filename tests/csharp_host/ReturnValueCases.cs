// Every declaration a host may write reads False on each failing call and True on each succeeding one;
// a failing call leaves the clip as it was.
using System;
using System.IO;
using System.Linq;

static class ReturnValueCases
{
    delegate bool Optimize(string animationPath, string skeletonPath, int level, bool makeAdditive);

    sealed class Case
    {
        public string Name;
        public bool Succeeds;
        public int Level = 4;
        public bool Additive;
        // Writes the case's files into the folder given; returns the two paths the call gets.
        public Func<string, (string clip, string skeleton)> Prepare = ClipFixtures.WritePair;
    }

    // The pair, with `change` applied to the clip.
    static (string clip, string skeleton) WithClip(string folder, Action<string> change)
    {
        var files = ClipFixtures.WritePair(folder);
        change(files.clip);
        return files;
    }

    static readonly Case[] Cases =
    {
        new Case { Name = "missing clip", Prepare = folder => (Path.Combine(folder, "absent.gltf"), Skeleton(folder)) },
        new Case
        {
            Name = "unparsable clip",
            Prepare = folder => WithClip(folder, clip => File.WriteAllText(clip, "{\"asset\":")),
        },
        new Case
        {
            Name = "clip with no animation",
            Prepare = folder => WithClip(folder, clip => File.WriteAllText(clip, ClipFixtures.ClipWithoutAnimation())),
        },
        new Case
        {
            Name = "read-only clip",
            Prepare = folder => WithClip(folder, clip => File.SetAttributes(clip, FileAttributes.ReadOnly)),
        },
        new Case { Name = "missing skeleton", Prepare = folder => (Clip(folder), Path.Combine(folder, "absent.gltf")) },
        new Case { Name = "NULL clip path", Prepare = folder => (null, Skeleton(folder)) },
        new Case { Name = "empty clip path", Prepare = folder => ("", Skeleton(folder)) },
        new Case { Name = "NULL skeleton path", Prepare = folder => (Clip(folder), null) },
        new Case { Name = "empty skeleton path", Prepare = folder => (Clip(folder), "") },
        new Case { Name = "level 0", Succeeds = true, Level = 0 },
        new Case { Name = "level 1", Succeeds = true, Level = 1 },
        new Case { Name = "level 4", Succeeds = true },
        new Case { Name = "level 4, additive", Succeeds = true, Additive = true },
    };

    static string Clip(string folder) => ClipFixtures.WritePair(folder).clip;
    static string Skeleton(string folder) => ClipFixtures.WritePair(folder).skeleton;

    public static void Run(string work, Report report)
    {
        var declarations = new (string name, Optimize call)[]
        {
            ("plain bool", PlainDeclaration.OptimizeAnimation),
            ("bool with [return: MarshalAs(UnmanagedType.I1)]", OneByteReturnDeclaration.OptimizeAnimation),
            ("the README's declaration", Clipwright.OptimizeAnimation),
        };
        for (int d = 0; d < declarations.Length; ++d)
        {
            Console.WriteLine(declarations[d].name + ":");
            for (int c = 0; c < Cases.Length; ++c)
            {
                Case test = Cases[c];
                var (clip, skeleton) = test.Prepare(Path.Combine(work, d.ToString(), c.ToString()));
                byte[] before = clip != null && File.Exists(clip) ? File.ReadAllBytes(clip) : null;
                bool result = declarations[d].call(clip, skeleton, test.Level, test.Additive);
                string name = test.Name + " -> " + test.Succeeds;
                if (result != test.Succeeds)
                {
                    report.Check(name, false, "returned " + result);
                }
                else if (test.Succeeds)
                {
                    report.Check(name, Outputs.IsGzipGlb(clip), "the clip is no gzip-compressed GLB afterwards");
                }
                else
                {
                    bool kept = before == null || File.ReadAllBytes(clip).SequenceEqual(before);
                    report.Check(name, kept, "the clip changed");
                }
            }
        }
    }
}
