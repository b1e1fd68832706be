#!/usr/bin/env python3
"""Plot the nodal histories of a MIRB database into a PNG.

    build/tools/m2t_demo_db demo.mirb
    PYTHONPATH=build/python python3 examples/plot_history.py demo.mirb [QUANTITY [OUT.png]]

draws QUANTITY (default y_displacement) of every node of /nodout against time into OUT.png
(default nodout_QUANTITY.png). It needs matplotlib: `apt-get install python3-matplotlib` or
`python3 -m pip install matplotlib`.
"""

import sys

import mirb
import plotting  # beside this script


def main(argv):
    if not 2 <= len(argv) <= 4:
        sys.exit(__doc__)
    database = argv[1]
    quantity = argv[2] if len(argv) > 2 else "y_displacement"
    output = argv[3] if len(argv) > 3 else f"nodout_{quantity}.png"
    plt = plotting.pyplot()

    with mirb.open(database) as db:
        ids = db.read("/nodout/metadata/ids")
        time = db.history("nodout", "time")[:, 0]
        values = db.history("nodout", quantity)  # one row per state, one column per node
        title = db.read("/nodout/metadata/title")

    figure, axes = plt.subplots()
    for column, node in enumerate(ids):
        axes.plot(time, values[:, column], marker="o", label=f"node {node}")
    axes.set_xlabel("time")
    axes.set_ylabel(quantity)
    axes.set_title(title)
    axes.legend()
    figure.savefig(output, dpi=100)
    print(f"{output}: {quantity} of {len(ids)} nodes over {len(time)} states")


if __name__ == "__main__":
    main(sys.argv)
