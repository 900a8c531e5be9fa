// The glTF files the host hands to the library: a two-joint skeleton and a clip that moves it and
// animates two facial morph targets, written as glTF JSON with the binary data in a data URI.
using System;
using System.Collections.Generic;
using System.Globalization;
using System.IO;
using System.Linq;
using System.Text;

static class ClipFixtures
{
    public const string SkeletonName = "skeleton.gltf";
    public const string ClipName = "clip.gltf";

    const string Skeleton =
        "{\"asset\":{\"version\":\"2.0\"},\"nodes\":[" +
        "{\"name\":\"Hips\",\"translation\":[0,1,0]},{\"name\":\"Spine\",\"translation\":[0,0.2,0]}]}";

    // Writes the clip and the skeleton into `folder` (created); returns their paths, in the order the
    // export takes them.
    public static (string clip, string skeleton) WritePair(string folder)
    {
        Directory.CreateDirectory(folder);
        string skeleton = Path.Combine(folder, SkeletonName);
        string clip = Path.Combine(folder, ClipName);
        File.WriteAllText(skeleton, Skeleton);
        File.WriteAllText(clip, Clip(withAnimation: true));
        return (clip, skeleton);
    }

    // The same clip's nodes and mesh with no animation in it.
    public static string ClipWithoutAnimation() => Clip(withAnimation: false);

    // Hips moves along a straight line (its middle key is one a reduction removes), Spine turns, and
    // the face's jawOpen and browLowererL weights change over three keys.
    static string Clip(bool withAnimation)
    {
        var data = new BinaryData();
        int positions = data.Accessor(new float[] { 0, 0, 0, 1, 0, 0, 0, 1, 0 }, "VEC3");
        int displacement = data.Accessor(new float[9], "VEC3");
        var json = new StringBuilder();
        json.Append("{\"asset\":{\"version\":\"2.0\"},");
        json.Append("\"nodes\":[{\"name\":\"Hips\"},{\"name\":\"Spine\"},{\"name\":\"Face\",\"mesh\":0}],");
        json.Append("\"meshes\":[{\"name\":\"face\",\"primitives\":[{\"attributes\":{\"POSITION\":" + positions +
                    "},\"targets\":[{\"POSITION\":" + displacement + "},{\"POSITION\":" + displacement +
                    "}]}],\"extras\":{\"targetNames\":[\"jawOpen\",\"browLowererL\"]}}],");
        if (withAnimation)
        {
            var channels = new List<string>();
            var samplers = new List<string>();
            void Channel(int node, string path, float[] times, float[] values, string type)
            {
                int input = data.Accessor(times, "SCALAR");
                int output = data.Accessor(values, type);
                channels.Add("{\"sampler\":" + samplers.Count + ",\"target\":{\"node\":" + node + ",\"path\":\"" +
                             path + "\"}}");
                samplers.Add("{\"input\":" + input + ",\"output\":" + output + ",\"interpolation\":\"LINEAR\"}");
            }
            Channel(0, "translation", new float[] { 0, 0.5f, 1 }, new float[] { 0, 1, 0, 0, 1.5f, 0, 0, 2, 0 }, "VEC3");
            Channel(1, "rotation", new float[] { 0, 1 }, new float[] { 0, 0, 0, 1, 0, 0.70710677f, 0, 0.70710677f },
                    "VEC4");
            Channel(2, "weights", new float[] { 0, 0.5f, 1 }, new float[] { 0, 0.7f, 0.5f, 0.5f, 1, 0.2f }, "SCALAR");
            json.Append("\"animations\":[{\"name\":\"walk\",\"channels\":[" + string.Join(",", channels) +
                        "],\"samplers\":[" + string.Join(",", samplers) + "]}],");
        }
        json.Append(data.Json());
        json.Append("}");
        return json.ToString();
    }

    // Float accessors, each in a buffer view of its own, in one buffer.
    sealed class BinaryData
    {
        readonly List<byte> bytes = new List<byte>();
        readonly List<string> views = new List<string>();
        readonly List<string> accessors = new List<string>();

        public int Accessor(float[] values, string type)
        {
            int components = type == "SCALAR" ? 1 : type == "VEC3" ? 3 : 4;
            int count = values.Length / components;
            views.Add("{\"buffer\":0,\"byteOffset\":" + bytes.Count + ",\"byteLength\":" + values.Length * 4 + "}");
            foreach (float value in values)
            {
                bytes.AddRange(BitConverter.GetBytes(value));
            }
            var min = new float[components];
            var max = new float[components];
            for (int c = 0; c < components; ++c)
            {
                var column = Enumerable.Range(0, count).Select(i => values[i * components + c]).ToArray();
                min[c] = column.Min();
                max[c] = column.Max();
            }
            accessors.Add("{\"bufferView\":" + (views.Count - 1) + ",\"componentType\":5126,\"count\":" + count +
                          ",\"type\":\"" + type + "\",\"min\":" + Numbers(min) + ",\"max\":" + Numbers(max) + "}");
            return accessors.Count - 1;
        }

        public string Json() =>
            "\"buffers\":[{\"byteLength\":" + bytes.Count + ",\"uri\":\"data:application/octet-stream;base64," +
            Convert.ToBase64String(bytes.ToArray()) + "\"}],\"bufferViews\":[" + string.Join(",", views) +
            "],\"accessors\":[" + string.Join(",", accessors) + "]";

        static string Numbers(float[] values) =>
            "[" + string.Join(",", values.Select(v => v.ToString("R", CultureInfo.InvariantCulture))) + "]";
    }
}
