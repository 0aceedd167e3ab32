// Replaced by the neighbourhood filters.
