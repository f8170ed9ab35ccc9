template.name = "Black border";

function tune(theme) {
    var m = Math.min(theme.document.pageSize.size.width, theme.document.pageSize.size.height);
    theme.rotationRestrictions.variation = 0;
    theme.borderRelative = 0.1;
    theme.background.color = "black";
    theme.frames.enabled = false;
    theme.shadows.group = true;
}
