"""Histories of a result kind as a pandas DataFrame (Database.frame) and as an xarray Dataset
(Database.dataset), built on Database.states, history and read. pandas and xarray are optional:
they are imported on the first call, and their absence raises ImportError naming the package."""

import importlib


def _require(module, package, caller):
    """The module `module`, or ImportError naming the Debian package that brings it."""
    try:
        return importlib.import_module(module)
    except ImportError as missing:
        raise ImportError(
            f"{caller} needs {module}: apt-get install {package} (Debian), "
            f"or python3 -m pip install {module}"
        ) from missing


def _times(db, kind):
    """The "time" of every state of kind, one per state in numeric order."""
    times = db.history(kind, "time", count=1)
    if times.shape[1] == 0 and len(times):
        raise ValueError(f"{db.states(kind)[0]}/time holds no element")
    return times[:, :1].reshape(-1)  # (states,), also without states


def _metadata(kind):
    return "/" + kind.strip("/") + "/metadata"


def _ids(db, kind):
    """The kind's metadata "ids", or None when it has none."""
    path = _metadata(kind) + "/ids"
    if path not in db or db.info(path).type in ("dir", "I*1"):
        return None
    return db.read(path)


def _layout(ids, width):
    """How a variable of width elements per state lies: "entity" (one element per id), "scalar"
    (a single element) or "other"."""
    if ids is not None and len(ids) == width:
        return "entity"
    return "scalar" if width == 1 else "other"


def frame(db, kind, name):
    """A pandas DataFrame of the variable name (a path below the state directories) of every
    state of kind: one row per state in numeric order, indexed by the state's "time"; one column
    per element, labelled by the kind's metadata ids where there are as many ids as elements and
    by position (0, 1, ...) otherwise. A variable of one element per state is one column
    labelled by name (by the id, when the kind has a single one). Values keep their stored type.
    KeyError names a state without the variable or without time. Needs pandas."""
    pd = _require("pandas", "python3-pandas", "Database.frame")
    values = db.history(kind, name)
    index = pd.Index(_times(db, kind), name="time")
    ids = _ids(db, kind)
    layout = _layout(ids, values.shape[1])
    if layout == "entity":
        columns = pd.Index(ids, name="entity")
    elif layout == "scalar":
        columns = pd.Index([name.strip("/")])
    else:
        columns = pd.RangeIndex(values.shape[1], name="entity")
    return pd.DataFrame(values, index=index, columns=columns)


def _state_variables(db, kind):
    """Names of the variables (and links) directly in the first state of kind; none without
    states."""
    states = db.states(kind)
    if not states:
        return []
    _, _, names = next(db.walk(states[0]))
    return [name for name in names if name != "time"]


def dataset(db, kind):
    """An xarray Dataset of every variable directly in the state directories of kind, over the
    dimension "time" (the states in numeric order, their "time" as coordinate) and "entity" (the
    kind's metadata ids as coordinate): a variable with one element per id has dimensions (time,
    entity); one with a single element, (time); one of another length, (time, NAME_dim). A
    variable missing from a state, or whose length differs between states, is left out (read it
    with history or read). The metadata's texts (title, legend, ...) are the attributes.
    KeyError names a state without time. Needs xarray."""
    xr = _require("xarray", "python3-xarray", "Database.dataset")
    coords = {"time": _times(db, kind)}
    ids = _ids(db, kind)
    if ids is not None:
        coords["entity"] = ids
    variables = {}
    for name in _state_variables(db, kind):
        try:
            values = db.history(kind, name)
        except (KeyError, ValueError):  # not in every state, or of differing lengths
            continue
        layout = _layout(ids, values.shape[1])
        if layout == "entity":
            variables[name] = (("time", "entity"), values)
        elif layout == "scalar":
            variables[name] = (("time",), values[:, 0])
        else:
            variables[name] = (("time", f"{name}_dim"), values)
    return xr.Dataset(variables, coords=coords, attrs=_texts(db, kind))


def _texts(db, kind):
    """The character variables of the kind's metadata directory, by name."""
    directory = _metadata(kind)
    if directory not in db or db.info(directory).type != "dir":
        return {}
    texts = {}
    for name in db.listdir(directory):
        path = f"{directory}/{name}"
        if db.info(path).type == "I*1":
            texts[name] = db.read(path)
    return texts


def install(database):
    """Makes frame and dataset methods of the class database."""
    database.frame = frame
    database.dataset = dataset
