// Replaced by the point operations.
