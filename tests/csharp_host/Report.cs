// One line per case on standard output, and a last line with the counts that only a host that ran
// every case prints; the host's exit status says whether any case failed.
using System;

sealed class Report
{
    int passed;
    int failed;

    public bool Failed => failed > 0;

    public void Check(string name, bool pass, string detail = "")
    {
        Console.WriteLine((pass ? "  PASS " : "  FAIL ") + name + (pass || detail.Length == 0 ? "" : ": " + detail));
        if (pass)
        {
            ++passed;
        }
        else
        {
            ++failed;
        }
    }

    public void Skip(string name, string reason) => Console.WriteLine("  SKIP " + name + ": " + reason);

    public void Finish() => Console.WriteLine("cases: " + passed + " passed, " + failed + " failed");
}
