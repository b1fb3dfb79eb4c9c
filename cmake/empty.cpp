// Intentionally empty: lets a library build while its folders have no sources yet.
