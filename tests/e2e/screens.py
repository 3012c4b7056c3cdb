"""The screens glyf shows, as the user sees them."""

from harness import VERSION

# The name window's title, and the window: rows 5-9, columns 7-28, drawn
# over whatever was there.
NAME_TITLE = "[Glyphcaster %s]" % VERSION
NAME_WINDOW = [
    "╒" + NAME_TITLE + "═══╕",
    "│                    │",
    "│                    │",
    "│                    │",
    "╘════════════════════╛",
]
WINDOW_TOP, WINDOW_LEFT = 5, 7  # 1-based
FIELD_ROW, FIELD_LEFT, FIELD_WIDTH = 7, 10, 16


def with_name_window(lines, field=""):
    """lines (25 rows of 80) with the name window and field text over them."""
    out = [l.ljust(80)[:80] for l in lines]
    for i, w in enumerate(NAME_WINDOW):
        r = WINDOW_TOP - 1 + i
        out[r] = out[r][: WINDOW_LEFT - 1] + w + out[r][WINDOW_LEFT - 1 + len(w):]
    r = FIELD_ROW - 1
    f = field.ljust(FIELD_WIDTH)
    out[r] = out[r][: FIELD_LEFT - 1] + f + out[r][FIELD_LEFT - 1 + FIELD_WIDTH:]
    return out


def name_window_attributes(attributes):
    """The window's attributes: border and interior 0F, the field 70."""
    problems = []
    for i in range(5):
        r = WINDOW_TOP - 1 + i
        for c in range(WINDOW_LEFT - 1, WINDOW_LEFT - 1 + 22):
            in_field = r == FIELD_ROW - 1 and FIELD_LEFT - 1 <= c < FIELD_LEFT - 1 + FIELD_WIDTH
            want = 0x70 if in_field else 0x0F
            if attributes[r][c] != want:
                problems.append("row %d column %d: %s, not %02X" % (
                    r + 1, c + 1, attributes[r][c] if attributes[r][c] is None
                    else "%02X" % attributes[r][c], want))
    return problems
