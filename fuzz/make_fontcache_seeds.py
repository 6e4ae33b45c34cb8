#!/usr/bin/env python3
"""Writes the seed inputs of fuzz_fontcache into fuzz/corpus/fuzz_fontcache/.

The archives are made with Python's own binary property-list writer, so the
seeds also stand for files that another keyed-archive writer lays out.
"""
import os
import plistlib
import shutil
from plistlib import UID

here = os.path.dirname(os.path.abspath(__file__))
out = os.path.join(here, "corpus", "fuzz_fontcache")
os.makedirs(out, exist_ok=True)

ARRAY = {"$classes": ["NSMutableArray", "NSArray", "NSObject"], "$classname": "NSMutableArray"}
DICT = {"$classes": ["NSMutableDictionary", "NSDictionary", "NSObject"], "$classname": "NSMutableDictionary"}


def archive(objects, root=1):
    return plistlib.dumps({"$version": 100000, "$archiver": "NSKeyedArchiver",
                           "$top": {"root": UID(root)}, "$objects": objects},
                          fmt=plistlib.FMT_BINARY)


def cache(names, shown, tag="ver1"):
    objs = ["$null", None]
    def add(o):
        objs.append(o)
        return len(objs) - 1
    cls = None
    def text_array(texts):
        nonlocal cls
        me = add(None)
        refs = [UID(add(t)) for t in texts]
        if cls is None:
            cls = add(ARRAY)
        objs[me] = {"NS.objects": refs, "$class": UID(cls)}
        return me
    header = text_array([tag, ""])
    a = text_array(names)
    b = text_array(shown)
    objs[1] = {"NS.objects": [UID(header), UID(a), UID(b)], "$class": UID(cls)}
    return archive(objs)


def write(name, data):
    with open(os.path.join(out, name), "wb") as f:
        f.write(data)


shutil.copy(os.path.join(here, "..", "tests", "data", "fontList3-osaka.bplist"), os.path.join(out, "osaka"))
write("three-fonts", cache(["IPAGothic", "NotoSansJP-Regular", "Osaka"], ["IPAゴシック", "Noto Sans JP", "Osaka"]))
write("empty-lists", cache([], []))
write("ver2", cache(["A"], ["A"], tag="ver2"))
write("many", cache(["Font %d" % i for i in range(300)], ["フォント %d" % i for i in range(300)]))
# A dictionary, numbers, a real, data and a nested array.
write("mixed", archive(["$null",
                        {"NS.objects": [UID(2), UID(3), UID(4), UID(5), UID(9)], "$class": UID(8)},
                        -5, 2.5, b"\x00\x01",
                        {"NS.keys": [UID(6)], "NS.objects": [UID(7)], "$class": UID(10)},
                        "24", 4294967295,
                        ARRAY,
                        {"NS.objects": [UID(2)], "$class": UID(8)},
                        DICT]))
# A root that holds itself.
write("cycle", archive(["$null", {"NS.objects": [UID(1)], "$class": UID(2)}, ARRAY]))
# A plain property list that is no keyed archive.
write("plain-list", plistlib.dumps([1, "a", {"k": b"v"}], fmt=plistlib.FMT_BINARY))
