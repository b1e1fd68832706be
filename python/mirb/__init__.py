"""Read and write MIRB result databases with NumPy.

A MIRB database holds named, typed one-dimensional arrays ("variables") in a directory tree,
possibly over a family of files (run, run%001, ...), optionally encrypted. Result kinds are the
top-level directories (/glstat, /nodout, ...); each holds a metadata directory and numbered
state directories d000001, d000002, ..., one per output time. Every byte is read and written by
libmirb, the database library of m2t.

Reading:

    import mirb
    with mirb.open("run1") as db:              # or mirb.open(["run1", "run2"]), passphrase=...
        db.listdir("/nodout")                  # ['d000001', 'd000002', ..., 'metadata']
        "/nodout/metadata/ids" in db           # True
        db.info("/nodout/metadata/ids")        # Info(type='I*4', count=4, ...)
        ids = db.read("/nodout/metadata/ids")  # numpy.ndarray of int32
        title = db.read("/nodout/metadata/title")  # characters give a str
        t = db.history("nodout", "time")[:, 0]     # one row per state
        x = db.history("nodout", "x_displacement") # states x nodes, float32
        for dirpath, dirnames, filenames in db.walk("/nodout"):
            ...
        db["/nodout/metadata/ids"]             # the same as db.read(path)
        db.info("/nodout/d000300/time").file_number  # 2 when the file run1%002 holds it

Tables (pandas and xarray are optional; without them these raise ImportError naming the Debian
package, python3-pandas or python3-xarray):

    with mirb.open("run1") as db:
        x = db.frame("nodout", "x_displacement")  # pandas.DataFrame: a row per state, indexed
                                                  # by its time; a column per node id
        e = db.frame("glstat", "kinetic_energy")  # a scalar per state: one column
        ds = db.dataset("nodout")  # xarray.Dataset over time and entity (the ids): every
                                   # variable of the states; the metadata texts as attrs

Writing:

    with mirb.create("out", max_size=None, passphrase=None) as w:
        w.write("/nodout/metadata/title", "a title")
        w.write("/nodout/d000001/time", numpy.float32([0.0]))
        w.flush()                              # readers now see what was written

Types: I*1..I*8 are int8..int64, U*1..U*8 uint8..uint64, R*4 float32, R*8 float64; a
character variable (I*1) reads as str unless a dtype is asked for. read and history convert to a
dtype as the library does (saturating between integer widths; no real/integer conversion).

Errors: a path that names nothing raises KeyError; a failure of the library raises mirb.Error
with the library's error number (.errno) and text (.text); using a closed database or writer
raises ValueError. The module is safe to use from several threads (calls into the library are
made one at a time; long reads and writes release the GIL).
"""

from . import _tables
from ._mirb import Database, Error, Info, Writer, create, open

_tables.install(Database)

__all__ = ["open", "create", "Database", "Writer", "Info", "Error"]

for _name in ("Database", "Writer", "Error"):
    globals()[_name].__module__ = __name__
del _name
