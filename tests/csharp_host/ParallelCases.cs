// Calls on different files at the same time, as a loader's thread pool makes them: each returns True
// and writes what a call on its own writes.
using System;
using System.IO;
using System.Linq;
using System.Threading.Tasks;

static class ParallelCases
{
    // The copies cycle through these, so that state one call left for another would show in its output.
    static readonly (int level, bool additive)[] Settings = { (0, false), (1, false), (4, false), (4, true) };
    const int Rounds = 8;
    const int CallsPerRound = 64;
    const int Threads = 16;

    public static void Run(string work, Report report)
    {
        var serial = new byte[Settings.Length][];
        for (int s = 0; s < Settings.Length; ++s)
        {
            var (clip, skeleton) = ClipFixtures.WritePair(Path.Combine(work, "serial", s.ToString()));
            bool result = Clipwright.OptimizeAnimation(clip, skeleton, Settings[s].level, Settings[s].additive);
            report.Check("serial call at level " + Settings[s].level + (Settings[s].additive ? ", additive" : ""),
                         result && Outputs.IsGzipGlb(clip), "returned " + result);
            serial[s] = File.ReadAllBytes(clip);
        }

        for (int round = 1; round <= Rounds; ++round)
        {
            var pairs = Enumerable.Range(0, CallsPerRound)
                            .Select(i => ClipFixtures.WritePair(Path.Combine(work, "round" + round, i.ToString())))
                            .ToArray();
            var results = new bool[CallsPerRound];
            Console.WriteLine("round " + round + ": " + CallsPerRound + " calls on up to " + Threads + " threads");
            Parallel.For(0, CallsPerRound, new ParallelOptions { MaxDegreeOfParallelism = Threads }, i =>
            {
                var (level, additive) = Settings[i % Settings.Length];
                results[i] = Clipwright.OptimizeAnimation(pairs[i].clip, pairs[i].skeleton, level, additive);
            });
            var copies = Enumerable.Range(0, CallsPerRound);
            var returnedFalse = copies.Where(i => !results[i]).ToArray();
            var differ = copies.Where(i => results[i] &&
                                           !File.ReadAllBytes(pairs[i].clip).SequenceEqual(serial[i % Settings.Length]))
                             .ToArray();
            report.Check("round " + round + ": every call returns True", returnedFalse.Length == 0,
                         returnedFalse.Length + " returned False (copies " + string.Join(" ", returnedFalse) + ")");
            report.Check("round " + round + ": every output is byte-identical to the serial call's",
                         differ.Length == 0, differ.Length + " differ (copies " + string.Join(" ", differ) + ")");
        }
    }
}
