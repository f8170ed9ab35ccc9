template.name = "Photo Drop on black";

function tune(theme) {
    var m = Math.min(theme.document.pageSize.size.width, theme.document.pageSize.size.height);
    theme.shadows.enabled = true;
    theme.shadows.blurRadius = 0.05 * m;
    theme.rotationRestrictions.variation = 15;
    theme.randomize();
    theme.background.color = "black";
    theme.frames.enabled = false;
}
