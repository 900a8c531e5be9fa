// What the host finds on disk after a call.
using System;
using System.IO;
using System.IO.Compression;
using System.Linq;

static class Outputs
{
    // Whether `file` holds one gzip stream of a whole GLB (its header's length is what gunzips).
    public static bool IsGzipGlb(string file)
    {
        try
        {
            using (var gzip = new GZipStream(File.OpenRead(file), CompressionMode.Decompress))
            using (var content = new MemoryStream())
            {
                gzip.CopyTo(content);
                byte[] glb = content.ToArray();
                return glb.Length >= 12 && glb[0] == 'g' && glb[1] == 'l' && glb[2] == 'T' && glb[3] == 'F' &&
                       BitConverter.ToUInt32(glb, 8) == glb.Length;
            }
        }
        catch (InvalidDataException)
        {
            return false;
        }
    }

    // The names in `folder`, sorted, joined with ", ".
    public static string Entries(string folder) =>
        string.Join(", ", Directory.EnumerateFileSystemEntries(folder).Select(Path.GetFileName)
                              .OrderBy(name => name, StringComparer.Ordinal));
}
