// The map page of the position map. The program fills window.mapConfig before
// this file runs, calls the functions below, and hears back through addresses
// "http://mapcmd-" + letter + arguments that it intercepts:
//   A x,y  the map was clicked          B id   a marker was clicked
//   C x,y  the centre (GetCenterPos)    D z    the zoom level (GetZoomA)
//   E z    the zoom changed; E alone: the page is ready
// Points travel in map units (degrees x 100000, whole numbers), x the
// longitude, y the latitude; the older order y,x when mapConfig.yFirst is set.
// The arguments go after a "/": a browser refuses a comma in a host name.
var config = window.mapConfig;
var map, markers, byId = {}, labels = [];
var kUnits = 100000;
var kMaxLabels = 300;

function send(letter, args) {
  window.location.href = 'http://mapcmd-' + letter + (args === undefined ? '' : '/' + args);
}

function units(latlng) {
  var x = Math.round(latlng.lng * kUnits), y = Math.round(latlng.lat * kUnits);
  return config.yFirst ? y + ',' + x : x + ',' + y;
}

function markerOptions(id, style, caption) {
  return {
    radius: 6, weight: 1, color: '#333333', fillOpacity: 1,
    fillColor: config.colors[style] || config.colors.S03,
    bubblingMouseEvents: false, id: id, caption: caption, style: style
  };
}

function addOne(id, wd, jd, caption, style) {
  var marker = L.circleMarker([wd, jd], markerOptions(id, style, caption));
  markers.addLayer(marker);
  byId[id] = marker;
}

// One batch of markers: [[id, wd, jd, caption, style], ...].
function AddLabels(batch) {
  for (var i = 0; i < batch.length; ++i) {
    var m = batch[i];
    addOne(m[0], m[1], m[2], m[3], m[4]);
  }
  refreshLabels();
  return batch.length;
}

function AddLabel(x, y, caption, id, style) {
  addOne(id, y / kUnits, x / kUnits, caption, style);
  refreshLabels();
}

function ClearAllData() {
  markers.clearLayers();
  byId = {};
  clearLabels();
}

function GetCenterPos() { send('C', units(map.getCenter())); }
function GetZoomA() { send('D', map.getZoom()); }
function GoToPos(x, y) { map.setView([y / kUnits, x / kUnits], map.getZoom()); }

// What the program and its tests read back.
function MarkerCount() { return Object.keys(byId).length; }
function MarkerCaption(id) { return byId[id] ? byId[id].options.caption : null; }
function MarkerStyle(id) { return byId[id] ? byId[id].options.style : null; }
function LabelCount() { return labels.length; }
function ClickMarker(id) { if (byId[id]) byId[id].fire('click', {latlng: byId[id].getLatLng()}, true); }
function ClickMap(wd, jd) { map.fire('click', {latlng: L.latLng(wd, jd)}); }

function clearLabels() {
  for (var i = 0; i < labels.length; ++i) map.removeLayer(labels[i]);
  labels = [];
}

// Captions as text nodes: a caption never becomes markup.
function textOf(caption) {
  var span = document.createElement('span');
  span.textContent = caption;
  return span;
}

// Captions stay readable only when few markers are in view: show them for
// those, and as a hover hint otherwise.
function refreshLabels() {
  clearLabels();
  var bounds = map.getBounds(), shown = [];
  markers.eachLayer(function (m) {
    if (m.options.caption && bounds.contains(m.getLatLng())) shown.push(m);
  });
  if (shown.length > kMaxLabels) return;
  for (var i = 0; i < shown.length; ++i) {
    var label = L.tooltip({permanent: true, direction: 'right', offset: [6, 0], className: 'map-label'})
      .setLatLng(shown[i].getLatLng()).setContent(textOf(shown[i].options.caption));
    map.addLayer(label);
    labels.push(label);
  }
}

function initialize() {
  map = L.map('map_canvas', {preferCanvas: true, zoomControl: true})
    .setView([config.wd, config.jd], config.zoom);
  L.tileLayer(config.tiles, {maxZoom: 19, attribution: config.attribution}).addTo(map);
  markers = L.featureGroup().addTo(map);
  markers.on('click', function (e) { send('B', e.layer.options.id); });
  markers.on('mouseover', function (e) {
    var m = e.layer;
    if (m.options.caption && labels.length === 0)
      m.bindTooltip(textOf(m.options.caption), {direction: 'right'}).openTooltip();
  });
  map.on('click', function (e) { send('A', units(e.latlng)); });
  map.on('zoomend', function () { send('E', map.getZoom()); });
  map.on('moveend', refreshLabels);
  send('E');
}
