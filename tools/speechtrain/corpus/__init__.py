"""Synthetic speech corpus of the language trainer: vocabulary, voices, augmentation."""
