// Built up in its own change.
