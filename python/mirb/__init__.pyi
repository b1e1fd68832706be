"""Read and write MIRB result databases with NumPy (type stubs of the module mirb)."""

import os
from typing import Any, Iterator, NamedTuple, Sequence, Union

import numpy as np
import numpy.typing as npt

_File = Union[str, bytes, "os.PathLike[str]", "os.PathLike[bytes]"]
_Path = Union[str, bytes]
_Secret = Union[str, bytes, None]

class Error(Exception):
    """A failure reported by libmirb."""

    errno: int
    """The library's error number (4 read error, 5 write error, 8 cannot open, ...)."""
    text: str
    """The library's text for errno."""

class Info(NamedTuple):
    """What a path names."""

    type: str
    """Stored type name "I*1" .. "R*8", or "dir"."""
    count: int
    """Number of elements (of a directory: its entries)."""
    file_number: int
    """Family number of the member file that holds the variable (links followed): 0 for the
    base file NAME, n for NAME%00n; -1 for a directory."""
    type_id: int

class Database:
    """A MIRB database opened read-only."""

    def __init__(self, paths: Union[_File, Sequence[_File]], passphrase: _Secret = None) -> None: ...
    def close(self) -> None: ...
    @property
    def closed(self) -> bool: ...
    def __enter__(self) -> "Database": ...
    def __exit__(self, *exc_info: object) -> None: ...
    def __contains__(self, path: _Path) -> bool: ...
    def listdir(self, path: _Path = "/") -> list[str]: ...
    def walk(self, path: _Path = "/") -> Iterator[tuple[str, list[str], list[str]]]: ...
    def info(self, path: _Path) -> Info: ...
    def read(
        self,
        path: _Path,
        start: int = 0,
        count: int | None = None,
        dtype: npt.DTypeLike = None,
        *,
        out: np.ndarray | None = None,
    ) -> Union[np.ndarray, str]: ...
    def __getitem__(self, path: _Path) -> Union[np.ndarray, str]:
        """db[path] is db.read(path)."""
    def states(self, kind: _Path) -> list[str]: ...
    def history(
        self,
        kind: _Path,
        name: _Path,
        start: int = 0,
        count: int | None = None,
        dtype: npt.DTypeLike = None,
        *,
        out: np.ndarray | None = None,
    ) -> np.ndarray: ...
    def frame(self, kind: _Path, name: _Path) -> Any:
        """A pandas.DataFrame of history(kind, name): rows indexed by each state's time, columns
        labelled by the kind's metadata ids (when as many), else by position; a variable of one
        element per state is one column named name. ImportError (python3-pandas) without pandas."""
    def dataset(self, kind: _Path) -> Any:
        """An xarray.Dataset of the variables of kind's states over time and entity (the
        metadata ids), with the metadata texts as attributes. ImportError (python3-xarray)
        without xarray."""

class Writer:
    """A database being written."""

    def __init__(self, path: _File, max_size: int | None = None, passphrase: _Secret = None) -> None: ...
    def write(self, path: _Path, data: Union[str, bytes, bytearray, npt.ArrayLike]) -> None: ...
    def flush(self) -> None: ...
    def close(self) -> None:
        """Finish the database; again: nothing happens.

        When the file cannot take the rest (a full disk, a file size limit), raises Error and the
        writer stays open with what it has not written: call close() again once there is room.
        A writer collected unclosed after such a failure is given up: its file reads as of its
        last flush.
        """
    @property
    def closed(self) -> bool: ...
    def __enter__(self) -> "Writer": ...
    def __exit__(self, *exc_info: object) -> None: ...

def open(paths: Union[_File, Sequence[_File]], passphrase: _Secret = None) -> Database: ...
def create(path: _File, max_size: int | None = None, passphrase: _Secret = None) -> Writer: ...
