template.name = "No turns";

function tune(theme) {
    var m = Math.min(theme.document.pageSize.size.width, theme.document.pageSize.size.height);
    theme.rotationRestrictions.variation = 0;
    theme.borderRelative = 0.3;
    theme.shadows.enabled = true;
    theme.shadows.blurRadius = 0.1 * m;
    theme.shadows.group = true;
}
