// A .NET host of clipwright.dll, which sits beside it: runs one group of cases and prints a line for
// each; exits with 1 when one failed.
//   dotnet host.dll returns|parallel|utf8 WORK_FOLDER
using System;
using System.IO;
using System.Text;

static class Host
{
    static int Main(string[] args)
    {
        if (args.Length != 2)
        {
            Console.Error.WriteLine("usage: dotnet host.dll returns|parallel|utf8 WORK_FOLDER");
            return 2;
        }
        // UTF-8 lines ending in \n, so that names outside the console's code page reach the log as they
        // are; flushed at every line, so that a crash loses none.
        var output = new StreamWriter(Console.OpenStandardOutput(), new UTF8Encoding(false));
        output.AutoFlush = true;
        output.NewLine = "\n";
        Console.SetOut(output);
        Directory.CreateDirectory(args[1]);
        var report = new Report();
        switch (args[0])
        {
            case "returns": ReturnValueCases.Run(args[1], report); break;
            case "parallel": ParallelCases.Run(args[1], report); break;
            case "utf8": Utf8PathCases.Run(args[1], report); break;
            default: Console.Error.WriteLine("unknown group " + args[0]); return 2;
        }
        report.Finish();
        return report.Failed ? 1 : 0;
    }
}
