// Minimal stand-ins for quiz game services that are not built yet.
