// A car marker that carries a text label. The label is a second, non-interactive marker with
// a text icon; it moves, shows and hides together with the marker it belongs to.
'use strict';

var MarkerWithLabel = L.Marker.extend({
    options: {
        labelText: '',
        labelClass: 'labels',
        labelAnchor: [0, 0],
        labelSize: [128, 14]
    },

    initialize: function (latlng, options) {
        L.Marker.prototype.initialize.call(this, latlng, options);
        this._label = L.marker(latlng, {
            icon: this._labelIcon(this.options.labelText),
            interactive: false,
            keyboard: false
        });
    },

    _labelIcon: function (text) {
        return L.divIcon({
            className: this.options.labelClass,
            html: '',
            iconSize: this.options.labelSize,
            iconAnchor: this.options.labelAnchor
        });
    },

    _showText: function () {
        var element = this._label.getElement();
        if (element) element.textContent = this.options.labelText;
    },

    onAdd: function (map) {
        L.Marker.prototype.onAdd.call(this, map);
        this._label.addTo(map);
        this._showText();
        return this;
    },

    onRemove: function (map) {
        this._label.remove();
        return L.Marker.prototype.onRemove.call(this, map);
    },

    setLatLng: function (latlng) {
        this._label.setLatLng(latlng);
        return L.Marker.prototype.setLatLng.call(this, latlng);
    },

    setLabelText: function (text) {
        this.options.labelText = String(text);
        this._showText();
        return this;
    },

    getLabelText: function () {
        return this.options.labelText;
    },

    getLabel: function () {
        return this._label;
    }
});

function markerWithLabel(latlng, options) {
    return new MarkerWithLabel(latlng, options);
}
