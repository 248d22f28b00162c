"""A file written whole: through a fresh temporary file beside it (its own name, made
exclusively), renamed into place once complete, removed when the writing fails."""
import contextlib
import os
import tempfile


@contextlib.contextmanager
def written(path, suffix=""):
    """Yields the temporary file's path (ending in `suffix`, for tools that tell a format by
    its name); on leaving without an error it takes `path`'s place."""
    fd, tmp = tempfile.mkstemp(prefix=os.path.basename(path) + ".", suffix=suffix, dir=os.path.dirname(path) or ".")
    os.close(fd)
    try:
        yield tmp
        os.replace(tmp, path)
    except BaseException:
        if os.path.exists(tmp):
            os.remove(tmp)
        raise
