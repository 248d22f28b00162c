// Minimal stand-ins for speech engine services that are not built yet (none at present).
