// Minimal stand-ins for host interfaces that are not built yet: each returns what its
// caller needs to go on.


