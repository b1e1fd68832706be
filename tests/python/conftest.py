"""Fixtures of the mirb module's tests: the programs of the build that write and dump databases."""

import os

import pytest


def _program(variable):
    path = os.environ.get(variable)
    if not path or not os.access(path, os.X_OK):
        pytest.skip(f"{variable} does not name a program of the build")
    return path


@pytest.fixture
def demo_db_program():
    """m2t_demo_db, the C++ writer of the demo database."""
    return _program("M2T_DEMO_DB")


@pytest.fixture
def mirbdump():
    return _program("MIRBDUMP")
