#!/usr/bin/env python3
"""Plot the energy balance of a MIRB database's /glstat into a PNG.

    build/tools/m2t_demo_db demo.mirb
    PYTHONPATH=build/python python3 examples/plot_energy.py demo.mirb [OUT.png]

draws the kinetic, internal and total energy of every state of /glstat against time into OUT.png
(default glstat_energy.png), read through Database.frame. It needs pandas and matplotlib:
`apt-get install python3-pandas python3-matplotlib`, or `python3 -m pip install pandas matplotlib`.
"""

import sys

import mirb
import plotting  # beside this script

ENERGIES = ["kinetic_energy", "internal_energy", "total_energy"]


def main(argv):
    if not 2 <= len(argv) <= 3:
        sys.exit(__doc__)
    database = argv[1]
    output = argv[2] if len(argv) > 2 else "glstat_energy.png"
    plt = plotting.pyplot()

    with mirb.open(database) as db:
        # One column each: a scalar per state is one column labelled by its name.
        try:
            frames = [db.frame("glstat", name) for name in ENERGIES]
        except ImportError as missing:  # pandas, with the package to install
            sys.exit(str(missing))
        title = db.read("/glstat/metadata/title")
    energies = frames[0].join(frames[1:])

    figure, axes = plt.subplots()
    energies.rename(columns=lambda name: name.replace("_", " ")).plot(ax=axes, marker="o")
    axes.ticklabel_format(axis="x", style="sci", scilimits=(-2, 3))  # short labels for small times
    axes.set_xlabel("time")
    axes.set_ylabel("energy")
    axes.set_title(title)
    figure.savefig(output, dpi=100)
    print(f"{output}: {', '.join(ENERGIES)} over {len(energies)} states")


if __name__ == "__main__":
    main(sys.argv)
