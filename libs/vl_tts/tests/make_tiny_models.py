#!/usr/bin/python3
"""Writes tiny speech model folders for the tests, with the input and output names, element
types and shapes of the real models, into OUT:

  OUT/kokoro-v1.0/           model.onnx, us_gold.json, us_silver.json, voices/<id>.bin
  OUT/chatterbox-turbo-q4/   tokenizer.json, onnx/<name>_q4.onnx with <name>_q4.onnx_data

The models compute simple functions (sine tones from the token ids, a key/value cache that grows
by concatenation, logits that lead to the end-of-speech token after a few steps) so that the
engines' results can be checked by hand. Usage: make_tiny_models.py OUT
"""
import json
import os
import struct
import sys

import numpy as np
import onnx
from onnx import TensorProto, helper, numpy_helper

OPSET = [helper.make_opsetid("", 17)]
FLOAT, INT64 = TensorProto.FLOAT, TensorProto.INT64


def const(name, values, dtype=np.float32):
    return numpy_helper.from_array(np.asarray(values, dtype=dtype), name)


def save(graph, path, external_data=None):
    """With `external_data`, weights of about 1 KB or more go to that file beside the model; the
    small shape and axis constants stay inline, where shape inference can read them."""
    model = helper.make_model(graph, opset_imports=OPSET, producer_name="vorelle-tests")
    model.ir_version = 8
    onnx.checker.check_model(model)
    os.makedirs(os.path.dirname(path), exist_ok=True)
    if external_data:
        onnx.save_model(model, path, save_as_external_data=True, all_tensors_to_one_file=True,
                        location=external_data, size_threshold=1024)
    else:
        onnx.save_model(model, path)


# ---------------------------------------------------------------- stock voice

def kokoro_model(path):
    """waveform[k] = 0.5 * sin(0.3 * speed * id[k // 60]) over 60 samples per input id."""
    n = helper.make_node
    nodes = [
        n("Cast", ["input_ids"], ["ids_f"], to=FLOAT),
        n("Reshape", ["ids_f", "col_shape"], ["ids_col"]),           # [N, 1]
        n("Tile", ["ids_col", "repeats"], ["tiled"]),                # [N, 60]
        n("Reshape", ["tiled", "flat_shape"], ["flat"]),             # [N * 60]
        n("Mul", ["flat", "speed"], ["scaled"]),
        n("Mul", ["scaled", "freq"], ["phase"]),
        n("Sin", ["phase"], ["tone"]),
        n("Mul", ["tone", "amp"], ["voiced"]),
        n("ReduceMean", ["style"], ["style_mean"], keepdims=0),
        n("Mul", ["style_mean", "zero"], ["style_zero"]),
        n("Add", ["voiced", "style_zero"], ["waveform"]),
    ]
    graph = helper.make_graph(
        nodes, "kokoro-tiny",
        [helper.make_tensor_value_info("input_ids", INT64, [1, "tokens"]),
         helper.make_tensor_value_info("style", FLOAT, [1, 256]),
         helper.make_tensor_value_info("speed", FLOAT, [1])],
        [helper.make_tensor_value_info("waveform", FLOAT, ["samples"])],
        [const("col_shape", [-1, 1], np.int64), const("repeats", [1, 60], np.int64),
         const("flat_shape", [-1], np.int64), const("freq", [0.3]), const("amp", [0.5]),
         const("zero", [0.0])])
    save(graph, path)


GOLD = {
    "hello": "h\u0259l\u02C8O", "world": "w\u02C8\u025C\u0279ld", "this": "\u00F0\u02C8\u026As",
    "is": "\u02C8\u026Az", "a": "\u02C8A", "test": "t\u02C8\u025Bst", "the": "\u00F0\u0259",
    "voice": "v\u02C8\u0254\u026As", "one": "w\u02C8\u028Cn", "two": "t\u02C8u",
    "three": "\u03B8\u0279\u02C8i", "good": {"DEFAULT": "\u0261\u02C8\u028Ad", "ADJ": "x"},
}
SILVER = {"morning": "m\u02C8\u0254\u0279n\u026A\u014B", "hello": "unused", "ok": None}


def kokoro_folder(out):
    os.makedirs(out, exist_ok=True)
    kokoro_model(os.path.join(out, "model.onnx"))
    with open(os.path.join(out, "us_gold.json"), "w", encoding="utf-8") as f:
        json.dump(GOLD, f, ensure_ascii=False)
    with open(os.path.join(out, "us_silver.json"), "w", encoding="utf-8") as f:
        json.dump(SILVER, f, ensure_ascii=False)
    os.makedirs(os.path.join(out, "voices"), exist_ok=True)
    for i, voice in enumerate(["am_fenrir", "am_michael", "am_puck", "af_heart", "af_bella", "af_nicole"]):
        rows = np.full((4, 256), 0.01 * (i + 1), dtype="<f4")
        rows[:, 0] = np.arange(4)  # row r starts with r, to tell which row a chunk used
        rows.tofile(os.path.join(out, "voices", voice + ".bin"))


# ---------------------------------------------------------------- voice clone

HIDDEN, HEADS, HEAD_DIM = 1024, 16, 64
START_SPEECH, END_SPEECH = 6561, 6562
VOCAB = 6564
STOP_AT_POSITIONS = 12  # the model says end-of-speech once the cache holds this many positions


def speech_encoder(path):
    n = helper.make_node
    nodes = [
        n("ReduceMean", ["audio_values"], ["level"], keepdims=0),
        n("Mul", ["level", "zero"], ["level_zero"]),
        n("Add", ["features_w", "level_zero"], ["audio_features"]),
        n("Identity", ["tokens_w"], ["audio_tokens"]),
        n("Identity", ["embeddings_w"], ["speaker_embeddings"]),
        n("Identity", ["speaker_features_w"], ["speaker_features"]),
    ]
    graph = helper.make_graph(
        nodes, "speech-encoder-tiny",
        [helper.make_tensor_value_info("audio_values", FLOAT, [1, "samples"])],
        [helper.make_tensor_value_info("audio_features", FLOAT, [1, 1, HIDDEN]),
         helper.make_tensor_value_info("audio_tokens", INT64, [1, 3]),
         helper.make_tensor_value_info("speaker_embeddings", FLOAT, [1, 192]),
         helper.make_tensor_value_info("speaker_features", FLOAT, [1, 2, 80])],
        [const("features_w", np.full((1, 1, HIDDEN), 0.25)), const("zero", [0.0]),
         const("tokens_w", [[10, 11, 12]], np.int64), const("embeddings_w", np.full((1, 192), 0.5)),
         const("speaker_features_w", np.full((1, 2, 80), 0.125))])
    save(graph, path, "speech_encoder_q4.onnx_data")


def embed_tokens(path):
    """inputs_embeds[0, i, :] = input_ids[i] * w, w = 1 / 1024 in every channel."""
    n = helper.make_node
    nodes = [
        n("Cast", ["input_ids"], ["ids_f"], to=FLOAT),
        n("Unsqueeze", ["ids_f", "last_axis"], ["ids_3d"]),   # [1, n, 1]
        n("Mul", ["ids_3d", "w"], ["inputs_embeds"]),          # [1, n, 1024]
    ]
    graph = helper.make_graph(
        nodes, "embed-tokens-tiny",
        [helper.make_tensor_value_info("input_ids", INT64, [1, "tokens"])],
        [helper.make_tensor_value_info("inputs_embeds", FLOAT, [1, "tokens", HIDDEN])],
        [const("last_axis", [2], np.int64), const("w", np.full((HIDDEN,), 1.0 / HIDDEN))])
    save(graph, path, "embed_tokens_q4.onnx_data")


def language_model(path):
    """present = concat(past, embeds as [1, 16, u, 64]); logits peak at 100 + (p + u) until the
    cache reaches STOP_AT_POSITIONS, then at the end-of-speech token."""
    n = helper.make_node
    nodes = [
        n("Reshape", ["inputs_embeds", "heads_shape"], ["split_heads"]),         # [1, u, 16, 64]
        n("Transpose", ["split_heads"], ["new_kv"], perm=[0, 2, 1, 3]),           # [1, 16, u, 64]
        n("Concat", ["past_key_values.0.key", "new_kv"], ["present.0.key"], axis=2),
        n("Concat", ["past_key_values.0.value", "new_kv"], ["present.0.value"], axis=2),
        n("Shape", ["attention_mask"], ["mask_shape"]),
        n("Gather", ["mask_shape", "one"], ["length_i"], axis=0),                 # p + u
        n("Cast", ["length_i"], ["length"], to=FLOAT),
        n("Add", ["length", "hundred"], ["counting"]),
        n("GreaterOrEqual", ["length", "stop_at"], ["done"]),
        n("Where", ["done", "end_token", "counting"], ["target"]),
        n("Sub", ["vocab_index", "target"], ["distance"]),
        n("Abs", ["distance"], ["abs_distance"]),
        n("Neg", ["abs_distance"], ["row"]),                                      # [V]
        n("ReduceSum", ["inputs_embeds", "last_axis"], ["per_position"], keepdims=1),  # [1, u, 1]
        n("Mul", ["per_position", "zero"], ["zeros"]),
        n("Cast", ["position_ids"], ["positions_f"], to=FLOAT),
        n("ReduceSum", ["positions_f"], ["positions_sum"], keepdims=0),
        n("Mul", ["positions_sum", "zero"], ["positions_zero"]),
        n("Add", ["zeros", "positions_zero"], ["zeros2"]),
        n("Add", ["zeros2", "row"], ["logits"]),                                   # [1, u, V]
    ]
    kv = [1, HEADS, "past", HEAD_DIM]
    graph = helper.make_graph(
        nodes, "language-model-tiny",
        [helper.make_tensor_value_info("inputs_embeds", FLOAT, [1, "new", HIDDEN]),
         helper.make_tensor_value_info("attention_mask", INT64, [1, "total"]),
         helper.make_tensor_value_info("position_ids", INT64, [1, "new"]),
         helper.make_tensor_value_info("past_key_values.0.key", FLOAT, kv),
         helper.make_tensor_value_info("past_key_values.0.value", FLOAT, kv)],
        [helper.make_tensor_value_info("logits", FLOAT, [1, "new", VOCAB]),
         helper.make_tensor_value_info("present.0.key", FLOAT, [1, HEADS, "total", HEAD_DIM]),
         helper.make_tensor_value_info("present.0.value", FLOAT, [1, HEADS, "total", HEAD_DIM])],
        [const("heads_shape", [1, -1, HEADS, HEAD_DIM], np.int64), const("one", 1, np.int64),
         const("hundred", 100.0), const("stop_at", float(STOP_AT_POSITIONS)),
         const("end_token", float(END_SPEECH)), const("vocab_index", np.arange(VOCAB)),
         const("last_axis", [2], np.int64), const("zero", 0.0)])
    save(graph, path, "language_model_q4.onnx_data")


def conditional_decoder(path):
    """waveform = 0.5 * sin(0.1 * token) over 40 samples per speech token."""
    n = helper.make_node
    nodes = [
        n("Cast", ["speech_tokens"], ["tokens_f"], to=FLOAT),
        n("Reshape", ["tokens_f", "col_shape"], ["col"]),
        n("Tile", ["col", "repeats"], ["tiled"]),
        n("Reshape", ["tiled", "row_shape"], ["row"]),                 # [1, n * 40]
        n("Mul", ["row", "freq"], ["phase"]),
        n("Sin", ["phase"], ["tone"]),
        n("Mul", ["tone", "amp"], ["voiced"]),
        n("ReduceMean", ["speaker_embeddings"], ["e"], keepdims=0),
        n("ReduceMean", ["speaker_features"], ["f"], keepdims=0),
        n("Add", ["e", "f"], ["ef"]),
        n("Mul", ["ef", "zero"], ["ef_zero"]),
        n("ReduceSum", ["bias"], ["bias_sum"], keepdims=0),
        n("Add", ["ef_zero", "bias_sum"], ["offset"]),
        n("Add", ["voiced", "offset"], ["waveform"]),
    ]
    graph = helper.make_graph(
        nodes, "conditional-decoder-tiny",
        [helper.make_tensor_value_info("speech_tokens", INT64, [1, "tokens"]),
         helper.make_tensor_value_info("speaker_embeddings", FLOAT, [1, 192]),
         helper.make_tensor_value_info("speaker_features", FLOAT, [1, "frames", 80])],
        [helper.make_tensor_value_info("waveform", FLOAT, [1, "samples"])],
        [const("col_shape", [-1, 1], np.int64), const("repeats", [1, 40], np.int64),
         const("row_shape", [1, -1], np.int64), const("freq", [0.1]), const("amp", [0.5]),
         const("zero", [0.0]), const("bias", np.zeros(512))])
    save(graph, path, "conditional_decoder_q4.onnx_data")


def byte_chars():
    """GPT-2's byte-to-character table."""
    keep = list(range(33, 127)) + list(range(161, 173)) + list(range(174, 256))
    chars, extra = {}, 0
    for b in range(256):
        if b in keep:
            chars[b] = chr(b)
        else:
            chars[b] = chr(256 + extra)
            extra += 1
    return chars


def tokenizer(path):
    chars = byte_chars()
    vocab = {chars[b]: b for b in range(256)}
    merges = ["h e", "l l", "he ll", "hell o", "\u0120 w", "\u0120w o"]
    for m in merges:
        vocab[m.replace(" ", "")] = len(vocab)
    doc = {
        "version": "1.0",
        "added_tokens": [{"id": 300, "content": "<|endoftext|>", "special": True}],
        "model": {"type": "BPE", "vocab": vocab, "merges": merges},
    }
    with open(path, "w", encoding="utf-8") as f:
        json.dump(doc, f, ensure_ascii=False)


def clone_folder(out):
    os.makedirs(out, exist_ok=True)
    tokenizer(os.path.join(out, "tokenizer.json"))
    speech_encoder(os.path.join(out, "onnx", "speech_encoder_q4.onnx"))
    embed_tokens(os.path.join(out, "onnx", "embed_tokens_q4.onnx"))
    language_model(os.path.join(out, "onnx", "language_model_q4.onnx"))
    conditional_decoder(os.path.join(out, "onnx", "conditional_decoder_q4.onnx"))


def main():
    out = sys.argv[1]
    kokoro_folder(os.path.join(out, "kokoro-v1.0"))
    clone_folder(os.path.join(out, "chatterbox-turbo-q4"))


if __name__ == "__main__":
    main()
