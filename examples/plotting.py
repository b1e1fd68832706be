"""What the example scripts share: matplotlib drawing into files, or an exit that says how to
install it."""

import sys


def pyplot():
    """matplotlib.pyplot set up to draw into files (no display needed), or sys.exit naming the
    package when matplotlib is missing."""
    try:
        import matplotlib

        matplotlib.use("Agg")
        import matplotlib.pyplot as plt
    except ImportError:
        sys.exit("matplotlib is missing: apt-get install python3-matplotlib, "
                 "or python3 -m pip install matplotlib")
    return plt
