template.name = "Photo Drop";

function tune(theme) {
    var m = Math.min(theme.document.pageSize.size.width, theme.document.pageSize.size.height);
    theme.shadows.enabled = true;
    theme.shadows.blurRadius = 0.05 * m;
    theme.rotationRestrictions.variation = 15;
    theme.randomize();
}
