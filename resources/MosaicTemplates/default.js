template.name = "Mosaic";

function tune(theme) {
    var m = Math.min(theme.document.pageSize.size.width, theme.document.pageSize.size.height);
    theme.borderRelative = 0.3;
    theme.shadows.enabled = true;
    theme.shadows.blurRadius = 0.05 * m;
    theme.shadows.group = true;
    theme.rotationRestrictions.variation = 15;
}
