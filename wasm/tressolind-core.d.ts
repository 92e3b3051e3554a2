// The WebAssembly build of the core as TypeScript sees it. The page imports
// the module as 'tressolind-core' (the page build points that name at
// build/wasm/web/tressolind-core.js); the Node tests load the Node build.
//
// Each binding file under wasm/ adds its functions to `TressolindCore` (and
// its classes beside `Document`) in its own section below.
//
// Every call that fails throws a JavaScript Error whose message is the text
// to show the user, exactly as the core wrote it.

declare module 'tressolind-core' {
  /** Options passed to the module factory (a subset of emscripten's). */
  export interface CoreOptions {
    print?: (text: string) => void;
    printErr?: (text: string) => void;
  }

  /** Creates one instance of the core; the page makes exactly one. */
  export default function createTressolindCore(options?: CoreOptions): Promise<TressolindCore>;

  // ---- wasm/bindings.cpp: document and container ---------------------------

  export interface GenoMapSummary {
    name: string;
    /** Objects drawn on the map (people, families, labels, shapes ...). */
    objects: number;
    /** People on the map (no hyperlink copies, no legend symbols), for its tab. */
    people: number;
  }

  export interface DrawnPieces {
    bytes: Uint8Array;
    pieces: Uint32Array | null;
  }

  export interface DocumentSummary {
    /** Individuals that are neither legend symbols nor hyperlink copies. */
    people: number;
    individuals: number;
    families: number;
    pedigreeLinks: number;
    /** `Picture` items of the Pictures collection. */
    pictures: number;
    genoMaps: GenoMapSummary[];
    activeMap: string;
  }

  /**
   * One document: a handle onto a GenoDocument in WebAssembly memory. Call
   * delete() when it is no longer needed; the garbage collector does not free it.
   *
   * Objects are addressed by identifier: the ID attribute, or "Collection#index"
   * for objects without one. The empty identifier "" addresses the root element,
   * so document settings are reached with paths such as "Global/Display/Tag".
   */
  export interface Document {
    toXml(): string;
    /** The same XML as UTF-8 bytes. */
    toXmlBytes(): Uint8Array;
    /** An independent copy of the document (delete() it when done). */
    copy(): Document;
    /** Name of the GenoMap shown; assigning writes Global/ActiveGenoMap. */
    activeMap: string;
    summary(): DocumentSummary;
    /** The display name of an individual, or null when the id does not resolve. */
    displayName(id: string): string | null;
    /** Field text by slash path, trimmed; "" when absent or the id does not resolve. */
    pathText(id: string, path: string): string;
    /** Writes a field; an empty value removes it. Throws when the id does not resolve. */
    setPathText(id: string, path: string, value: string): void;
    /** An attribute's value, or null when absent or the id does not resolve. */
    attr(id: string, name: string): string | null;
    /** Sets an attribute. Throws when the id does not resolve. */
    setAttr(id: string, name: string, value: string): void;
    /** The element name of an object ("Individual", "Family" ...), or null when the id does not resolve. */
    tagOf(id: string): string | null;
    /** The parent IDs of a family, in link order (empty when it does not resolve). */
    parentsOf(familyId: string): string[];
    delete(): void;
    isDeleted(): boolean;
  }

  export interface DocumentClass {
    /** Reads document XML text; throws "Empty XML" and the reader's other messages. */
    parse(xml: string): Document;
    /** As parse, filling `report` with what the tolerant reader had to overlook. */
    parseReported(xml: string, report: XmlReadReport): Document;
    /**
     * Reads a document from the bytes of a located entry (stored or inflated)
     * or of a bare XML file, checking the entry's checksum; `report` is filled
     * as by parseReported, with checksumMatches.
     */
    parseEntryReported(entry: ContainerEntry, bytes: Uint8Array, report: XmlReadReport & { checksumMatches?: boolean }): Document;
    /** The new, empty document. */
    blank(): Document;
  }

  /** What the reader overlooked in a damaged file (all 0 for a file read whole). */
  export interface XmlReadReport {
    mismatchedEndTags: number;
    unclosedElements: number;
    elementsAfterRoot: number;
  }

  /** Where the document XML lies inside file bytes. */
  export interface ContainerEntry {
    /** The whole file is the XML text (then offset is 0 and length the file size). */
    bareXml: boolean;
    /** ZIP compression method: 0 stored, anything else raw deflate. */
    method: number;
    offset: number;
    length: number;
    /** The CRC-32 the archive records for the entry's text. */
    crc: number;
  }

  /** A local clock reading for the ZIP timestamps (month 1 to 12). */
  export interface LocalTime {
    year: number;
    month: number;
    day: number;
    hour: number;
    minute: number;
    second: number;
  }

  export interface TressolindCore {
    Document: DocumentClass;
    /** "0.1.1" */
    version(): string;
    /**
     * Throws "Not a .gno/zip file", "No Data.xml inside .gno" or the size limit's message. The caller
     * inflates bytes[offset, offset + length) when method is not 0.
     */
    locateDocumentEntry(bytes: Uint8Array): ContainerEntry;
    /** UTF-8 as TextDecoder reads it: a leading BOM dropped, invalid bytes as U+FFFD. */
    decodeUtf8(bytes: Uint8Array): string;
    /** The text of a located entry from its stored or inflated bytes, checked against its CRC-32. */
    decodeEntry(entry: ContainerEntry, bytes: Uint8Array): { text: string; checksumMatches: boolean };
    /** The most XML a document may hold, and the message for a file that holds more. */
    documentSizeLimit(): { bytes: number; message: string };
    /** The status line's counts: people on the active map and in the document (no hyperlink copies, no legend symbols), families that are not legend lines. */
    statusCounts(document: Document): { onMap: number; people: number; families: number };
    /** What to tell the user about a damaged file, or "" when it was read whole. */
    damageNotice(document: Document, report: XmlReadReport, checksumMatches: boolean): string;
    /**
     * The .gno bytes around raw-deflated data: `uncompressed` is the UTF-8 XML
     * text, `compressed` its raw deflate. Without `when` the local clock is used.
     */
    frameContainer(uncompressed: Uint8Array, compressed: Uint8Array, when?: LocalTime | null): Uint8Array;
    /** CRC-32 as ZIP computes it, as an unsigned number. */
    crc32(bytes: Uint8Array): number;
    /** The family relation values ("Marriage" ...) in menu order. */
    familyRelations(): string[];
  }

  // ---- wasm/render_bindings.cpp: drawing, export picture, pages -------------

  /** Options of a drawing; every field is optional. */
  export interface RenderOptions {
    /** mcgoldrick, nsgc or genopro; absent: the document's setting. */
    notation?: string;
    /** Picture ID to image URL, as a function or an object; no URL: no picture. */
    pictures?: ((pictureId: string) => string | null | undefined) | Record<string, string>;
    pictureMode?: boolean;
    hideEmotional?: boolean;
    /** Read in the GenoPro notation only. */
    medical?: { diagonal?: boolean; diamond?: boolean; brackets?: boolean };
    kinship?: boolean;
    smooth?: boolean;
    /** Today as YYYYMMDD for the ages of living people; absent: today in UTC. */
    today?: string;
    /** Draw only the people, families and relationship lines that can reach this rectangle (y downwards). */
    view?: Extent;
    /** Screen pixels per unit: text smaller than 3 pixels on screen is left out. */
    scale?: number;
    /**
     * The editor's drawing (renderViewPieces): at scales of 0.25 and below,
     * plain objects are merged into one path per paint style, and
     * drawnObjectAt finds them under the pointer.
     */
    lowDetail?: boolean;
  }

  /** A rectangle in drawing coordinates (y downwards). */
  export interface Extent {
    x: number;
    y: number;
    w: number;
    h: number;
  }

  /** The standalone SVG of a GenoMap, sized to its extent. */
  export interface ExportPicture {
    svg: string;
    w: number;
    h: number;
  }

  export interface PageLayout {
    paper: string;
    landscape: boolean;
    /** 1 to 10 */
    pagesWide: number;
    title: boolean;
  }

  export interface TressolindCore {
    /** The SVG fragment of a GenoMap; options as an object or its JSON text; selection as identifiers. */
    renderMap(doc: Document, map: string, options?: RenderOptions | string | null, selection?: string[] | null): string;
    /**
     * The editor's drawing of a GenoMap (renderMap with `view` and `scale`), as ASCII markup: other characters as
     * numeric references. With `revision` (changed by the caller whenever the document may have changed), the core
     * keeps what it worked out for the document and draws again from it while document, revision, map and options
     * other than view, scale, selection and pictures stay the same.
     */
    renderView(doc: Document, map: string, options: RenderOptions | null, selection: string[] | null, revision?: number): string;
    /**
     * The same drawing as its ASCII bytes (a view of the core's memory, valid
     * until the next call into the core) and its top-level elements: start,
     * length and the low and high 32 bits of a hash of the markup for each,
     * or null when the markup is not a plain run of elements.
     */
    renderViewPieces(doc: Document, map: string, options: RenderOptions | null, selection: string[] | null, revision?: number): DrawnPieces;
    /**
     * Moves by (dx, dy) in document coordinates (y up) and adapts couple
     * lines; the editor's kept drawing, when it shows the document at revision
     * `drawn`, is told what moved and serves revision `next` (the one the
     * change is drawn with) without starting over.
     */
    moveObjectsKeepingDrawing(doc: Document, ids: string[], dx: number, dy: number, drawn: number, next: number): void;
    /**
     * After journal.undo or redo: whether the step only moved objects; if so,
     * the editor's kept drawing of `doc` at revision `drawn` is told what moved
     * and serves revision `next`.
     */
    keepDrawingAfterStep(journal: UndoJournal, doc: Document, drawn: number, next: number): boolean;
    /**
     * After setNames renamed `individual` and nothing else changed: the
     * editor's kept drawing of `doc` at revision `drawn` is told who was
     * renamed and serves revision `next`.
     */
    keepDrawingAfterRename(doc: Document, individual: string, drawn: number, next: number): void;
    /**
     * addIndividual on the active map, unnamed; the editor's kept drawing of
     * `doc` at revision `drawn` draws the new person with the rest and serves
     * revision `next`. Returns the new person's ID.
     */
    addIndividualKeepingDrawing(doc: Document, gender: string, x: number, y: number, drawn: number, next: number): string;
    /** A drag's move previewed on a copy of `doc` (delete() it when the drag ends). */
    MovePreview: new (doc: Document) => MovePreview;
    /**
     * The object of the editor's last low-detail drawing (one drawn with a
     * revision) that is topmost at a world point (y downwards), or ''.
     * Objects drawn with their own markup are found in the page instead.
     * `lineWidth`: the width of a line's hit area.
     */
    drawnObjectAt(x: number, y: number, lineWidth: number): string;
    /** Identifiers of the objects drawn on a GenoMap with one of the kind classes `fam`, `ind`, `ink`, in drawing order. */
    drawnObjectIds(doc: Document, map: string, kinds: string[]): string[];
    /** The ink strokes of a GenoMap lying wholly inside a rectangle (y downwards, corners in any order). */
    inkStrokesInBox(doc: Document, map: string, x1: number, y1: number, x2: number, y2: number): string[];
    /** The export picture: no hit areas, white background, framed by the map extent. */
    exportPicture(doc: Document, map: string, options?: RenderOptions | string | null): ExportPicture;
    /** Page rectangles printing the extent with the layout. */
    paginate(extent: Extent, layout: PageLayout): Extent[];
    /** The bounding box of a GenoMap's drawing, canvas orientation. */
    mapExtent(doc: Document, map: string): Extent;
    /** Distinct blob: picture URLs of an SVG text, to be read and embedded. */
    objectUrls(svg: string): string[];
    /** The SVG with each href equal to a `from` replaced by its `to`. */
    replaceUrls(svg: string, replacements: [string, string][]): string;
    /** The papers of the page layout (portrait millimetres), in dialog order. */
    paperSizes(): { name: string; width: number; height: number }[];
    /** The three symbol notations with their titles, in menu order. */
    symbolNotations(): { key: string; title: string }[];
    /** The 38 emotional relationship types in catalogue order, with their names and descriptions. */
    emotionalTypes(): { value: string; name: string; description: string }[];
  }

  // ---- wasm/layout_bindings.cpp: AutoArrange and the arrangement commands ----

  /** A move in document coordinates (y up), on the 5-unit grid. */
  export interface Offset {
    dx: number;
    dy: number;
  }

  export interface TressolindCore {
    /**
     * Lays out a GenoMap ("" or absent: the active one) as a genogram; with a
     * selection (identifiers) only those individuals and families. Changes
     * positions and family lines only; a whole map with fewer than three
     * objects is left alone.
     */
    autoArrange(doc: Document, map?: string, selection?: string[] | null): void;
    /** Every person of the map ("" or absent: the active one) on a square grid sorted by name. */
    trivialArrange(doc: Document, map?: string): void;
    /** How far "Balance Tree at Origin" moves the active map. */
    balanceOffset(doc: Document): Offset;
    /** Moves every object drawn on the active map by balanceOffset; returns it. */
    balanceTree(doc: Document): Offset;
    /** The name order: negative, 0 or positive; empty names last; punctuation ignored. */
    compareNames(first: string, second: string): number;
  }

  // ---- wasm/editing_bindings.cpp: editing operations -------------------------
  //
  // None of these records undo or redraws: the page runs them inside one
  // transaction. Identifiers that do not resolve are skipped, not reported.

  /** Where a bookmark takes the view: centre in document coordinates, scale 1 = 100 %. */
  export interface BookmarkView {
    id: string;
    /** "" when the bookmark's GenoMap no longer exists. */
    map: string;
    x: number;
    y: number;
    scale: number;
  }

  /** The Family Wizard's fields; absent fields are empty. */
  export interface FamilyWizardInput {
    fatherFirst?: string;
    fatherLast?: string;
    motherFirst?: string;
    /** Empty: the father's last name. */
    motherLast?: string;
    /** A family relation value; empty: "Marriage". */
    relation?: string;
    /** Names separated by commas, or a number of unnamed children (at most 30). */
    sons?: string;
    daughters?: string;
  }

  export interface TressolindCore {
    /** Writes the snapped position and the map ("": the active map). */
    placeOnMap(doc: Document, id: string, x: number, y: number, map: string): void;
    /** gender "M", "F", "P" or ""; map "": the active map; name "": unnamed. Returns the new ID. */
    addIndividual(doc: Document, gender: string, x: number, y: number, map: string, name: string): string;
    /** Returns the new link's identifier ("PedigreeLinks#n"). */
    addPedigreeLink(doc: Document, familyId: string, individualId: string, kind: string): string;
    /** map "": the active map; relation "": none written. Returns the family's ID. */
    addFamily(doc: Document, parents: string[], map: string, relation: string): string;
    /** Returns the new family; its other parent is the new mate. Throws "Select a person first." */
    addMate(doc: Document, person: string): string;
    /** kind "": "Biological". Returns the child. Throws "Select a person or a family first." */
    addChild(doc: Document, personOrFamily: string, gender: string, kind: string): string;
    /** Returns the family of origin, existing or new. Throws "Select a person first." */
    addParents(doc: Document, person: string): string;
    linkToFamily(doc: Document, person: string, family: string, kind: string): void;
    /** The couple's family, existing or new ("" when either is not a person). */
    linkMates(doc: Document, person: string, other: string): string;
    /** Canvas menu New Family: a man and a woman either side of the point; returns the family. */
    addCouple(doc: Document, x: number, y: number): string;
    /** The family a click designates. Throws "Pick a family (click its couple line)." */
    pickedFamily(doc: Document, clicked: string): string;
    /** kind "Biological" (link as child) or "Parent". Throws as pickedFamily. */
    linkToPickedFamily(doc: Document, selected: string[], clicked: string, kind: string): void;
    /** Returns the families. Throws "Pick another person." */
    linkPickedMates(doc: Document, selected: string[], clicked: string): string[];
    /** Returns the new relationships. Throws "Pick another person." */
    addPickedEmotional(doc: Document, selected: string[], clicked: string, kind: string): string[];

    /** kind "": "Friendship". Returns the identifier ("EmotionalRelationships#n"). */
    addEmotionalRelationship(doc: Document, id1: string, id2: string, kind: string): string;
    /** connection "": "Other". Returns the identifier ("SocialRelationships#n"). */
    addSocialRelationship(doc: Document, id1: string, id2: string, connection: string): string;
    /**
     * Appends mark s, r, d or m to a family's couple line `distance` units
     * from its left end (rounded, kept on the line). False when the id is not
     * a family or the letter not a mark.
     */
    addCoupleMark(doc: Document, family: string, letter: string, distance: number): boolean;
    /** addCoupleMark for a click at document x on the couple line. */
    addCoupleMarkAt(doc: Document, family: string, letter: string, x: number): boolean;
    /** Removes every mark of a family's couple line. */
    clearCoupleMarks(doc: Document, family: string): void;
    /** Sets the kind of the emotional relationships among the ids; returns how many. */
    setEmotionalKind(doc: Document, ids: string[], kind: string): number;
    /** Exchanges Entity1 and Entity2 of an emotional or social relationship. */
    swapEntities(doc: Document, id: string): boolean;
    /** kind "": "Fraternal". False (nothing changed) unless siblings of one family. */
    makeTwins(doc: Document, people: string[], kind: string): boolean;
    setTwinKind(doc: Document, twin: string, kind: string): void;
    removeTwin(doc: Document, twin: string): void;

    /** Removes the objects, hyperlinks of removed people, and what depends on them. */
    deleteObjects(doc: Document, ids: string[]): void;
    /** "M", "F", "P", "" or "N" (non-binary). */
    setGender(doc: Document, individual: string, gender: string): void;
    /** parts such as { First: "Ann", Last: "" }; "" clears a part. */
    setNames(doc: Document, individual: string, parts: Record<string, string>): void;
    setDeceased(doc: Document, ids: string[], deceased: boolean): void;
    /** Whether all given individuals (at least one) are marked deceased. */
    allDeceased(doc: Document, ids: string[]): boolean;

    /** A copy of the person on the map (created when missing). Throws "Select a person first." */
    addHyperlink(doc: Document, person: string, map: string): string;
    /** The person a hyperlink stands for, then all its hyperlinks. */
    hyperlinkRing(doc: Document, person: string): string[];
    /** Throws "This person has no hyperlink on another GenoMap." */
    hyperlinkStep(doc: Document, person: string, forward: boolean): { id: string; map: string };
    moveToMap(doc: Document, ids: string[], map: string): void;
    /** "GenoMap" n with the first free n from the map count plus one. */
    nextMapName(doc: Document): string;
    /** False when the name is empty or used. */
    addMap(doc: Document, name: string): boolean;
    /** Appends the next free GenoMap and makes it active; returns its name. */
    newMap(doc: Document): string;
    /** False (nothing changed) for an empty, unchanged or used name. */
    renameMap(doc: Document, from: string, to: string): boolean;
    /** False when it is the only map. The first remaining map becomes active. */
    deleteMap(doc: Document, map: string): boolean;
    /** how: "left", "right", "name" or "size". Returns whether the order changed. */
    mapOrder(doc: Document, how: string): boolean;
    /** "#" and the number of bookmarks plus one. */
    defaultBookmarkName(doc: Document): string;
    /** name "": nothing made, returns "". map "": the active map. */
    addBookmark(doc: Document, name: string, map: string, x: number, y: number, scale: number): string;
    /** By ID or 1-based number. Throws "No bookmark #${ref}". */
    bookmarkView(doc: Document, ref: string): BookmarkView;
    /** The bookmarks in document order; an absent attribute is "". */
    bookmarkList(doc: Document): { id: string; name: string; map: string }[];

    /** The children a Sons or Daughters field asks for ("" for unnamed). */
    wizardChildNames(field: string): string[];
    /** Creates and arranges the family at the point; returns everything made, to select. */
    familyWizard(doc: Document, input: FamilyWizardInput, x: number, y: number): string[];
  }

  // ---- wasm/annotation_bindings.cpp: presets, display flags, symbols, point lists ----
  //
  // Like the editing operations: nothing here records undo or redraws.

  /** A condition preset of the Illness / Abuse and Medical Conditions menus. */
  export interface ConditionPreset {
    code: number;
    label: string;
    group: 'illness' | 'condition';
  }

  /** A point in document coordinates (y up). */
  export interface DocPoint {
    x: number;
    y: number;
  }

  /** Which edit handle of a selected shape, household or line a drag holds. */
  export type HandleKind = 'vertex' | 'vseg' | 'bend' | 'seg';

  export interface TressolindCore {
    /** Every condition preset in ascending code order. */
    conditionPresets(): ConditionPreset[];
    /** Writes preset `code` on every individual among the ids (0 or unknown clears); others are skipped. */
    applyCondition(doc: Document, ids: string[], code: number): void;
    /** The object sizes in menu order (Tiny … Jumbo). */
    sizeMenu(): { letter: SizeLetter; label: string }[];
    /** The letters of Display/Flags Enable ("" when absent or the id does not resolve). */
    displayFlags(doc: Document, id: string): string;
    /** Adds or removes one letter of Display/Flags Enable. */
    setDisplayFlag(doc: Document, id: string, letter: string, on: boolean): void;
    /** Flag "b" on for every selected individual unless all have it, else off for all. */
    toggleIndexPerson(doc: Document, ids: string[]): void;
    /**
     * A special symbol (Immigration, MultipleCultures) or a Secret placed
     * relative to a person standing at (x, y) in document coordinates, on
     * `map` ("": the active map): a special symbol 50 units right, a secret
     * 50 left and 10 up, snapped to the grid. Returns the new object's ID.
     * Throws for any other kind.
     */
    addSymbol(doc: Document, kind: string, x: number, y: number, map: string): string;
    /** The GenoMap an object lies on (its Position GenoMap, else the first map); "" when it does not resolve. */
    mapOf(doc: Document, id: string): string;
    /** Bend points of a pedigree link, emotional or social relationship (Position/Points). */
    bendPoints(doc: Document, id: string): DocPoint[];
    /**
     * Writes the rounded points joined by ", "; an empty list removes Points.
     * Anything but a pedigree link, emotional or social relationship is left
     * alone. Throws when a point is not two finite numbers.
     */
    setBendPoints(doc: Document, id: string, points: DocPoint[]): void;
    /**
     * Applies the drag of an edit handle released (or previewed) at world
     * point (x, y) (canvas orientation, y down): the point is snapped and
     * turned into document coordinates. vertex: replace point `index` of a
     * shape's or household's Position/Points (point 0 of a closed outline
     * moves the closing point too); vseg: insert after point `index`; bend:
     * replace bend point `index`; seg: insert a bend point at `index`.
     * An index out of range, an object of the wrong kind or an id that does
     * not resolve changes nothing; an unknown kind throws.
     */
    editHandle(doc: Document, id: string, kind: HandleKind, index: number, x: number, y: number): void;
    /**
     * Removes a vertex (kind "vertex") of a shape or household, or a bend
     * point (kind "bend"). A vertex goes only while more than 3 points remain
     * for a closed outline or household (the closing duplicate not counted),
     * more than 2 otherwise; removing the first vertex of a closed outline
     * moves the closing point to the new first vertex. Returns whether a
     * point was removed; an unknown kind throws.
     */
    removeHandlePoint(doc: Document, id: string, kind: 'vertex' | 'bend', index: number): boolean;
    /**
     * Box selection on a GenoMap ("": the active map) for the world rectangle
     * between two corners (canvas orientation, y down), borders included:
     * individuals whose position is inside and families whose couple-line
     * midpoint is inside, in document order.
     */
    objectsInBox(doc: Document, map: string, x1: number, y1: number, x2: number, y2: number): string[];
  }

  // ---- wasm/annotation_bindings.cpp: households, boxes, shapes, children's lines, size, stacking, grid ----
  //
  // Points are in document coordinates (y up). The commands on selected
  // objects change the Position of every one that has a Position (objects
  // without one and ids that do not resolve are skipped); an object named
  // twice is changed once.

  /** A size letter of the Size menu, Tiny to Jumbo. */
  export type SizeLetter = 'T' | 'S' | 'M' | 'L' | 'X' | 'XX' | 'XXX' | 'XXXX';

  /** Stacking commands of the Position menu. */
  export type StackingOrder = 'front' | 'back' | 'forward' | 'backward' | 'restore';

  export interface TressolindCore {
    /**
     * A household outline around the individuals among the ids (others
     * skipped), on the first one's map; members on another map are left out.
     * Returns its identifier ("Households#n"). Throws "Select the people
     * living together first." when no individual is named.
     */
    addHousehold(doc: Document, ids: string[]): string;
    /**
     * An organisation box (160 x 80) centred on (x, y), on `map` ("": the
     * active map), with `text` ("": "Organization"). Returns its ID.
     */
    addSocialEntity(doc: Document, x: number, y: number, map: string, text: string): string;
    /**
     * A text label (100 x 40) whose top-left corner is the snapped point, with
     * `text` ("": "Label"), on `map` ("": the active map). Returns its
     * identifier ("Labels#n").
     */
    addLabel(doc: Document, x: number, y: number, text: string, map: string): string;
    /**
     * A horizontal line or arrow 200 long, or a closed 200 x 120 figure,
     * centred on the snapped point, on `map` ("": the active map). Returns its
     * identifier ("Shapes#n"). Throws for any other kind.
     */
    addShape(doc: Document, kind: 'line' | 'arrow' | 'figure', x: number, y: number, map: string): string;
    /** Whether a family has a separate line for its children. */
    hasChildrenLine(doc: Document, family: string): boolean;
    /**
     * Switches a family's children's line on (30 below the couple line's
     * centre, spanning its children on its map, or the couple line when it
     * has none) or off. False when the id is not a family.
     */
    setChildrenLine(doc: Document, family: string, on: boolean): boolean;

    /**
     * Size menu: a whole-number step (1 Enlarge, -1 Reduce, stopping at T and
     * XXXX; an unknown size becomes T), 'equal' (the first object's size), or
     * a size letter. M is written by removing Size. Throws for anything else.
     */
    resizeObjects(doc: Document, ids: string[], how: number | 'equal' | SizeLetter): void;
    /** The size letter all of them share (no Size counts as M), "" when they differ or none has a Position. */
    sharedSize(doc: Document, ids: string[]): string;
    /**
     * Stacking order: front / back above or below every individual, family,
     * organisation, label and shape of the document (100 always counted),
     * forward / backward one step, restore 100 (written by removing z).
     * Throws for any other text.
     */
    reorderObjects(doc: Document, ids: string[], how: StackingOrder): void;
    /** Snaps every point under their positions (line ends, point lists too) to the grid of 5. */
    resnapObjects(doc: Document, ids: string[]): void;
    /**
     * Compress Tree (0.8) / Inflate Tree (1.25): every point under their
     * positions moves from the centre of the selected people's bounding box
     * by the factor, snapped. No individual selected: nothing moves. Throws
     * "The scale factor must be a positive number." otherwise.
     */
    scaleObjects(doc: Document, ids: string[], factor: number): void;
  }

  // ---- wasm/details_bindings.cpp: People list, "What this means", custom tags ----

  /** One entry of the People list. */
  export interface PeopleRow {
    /** Object identifier of the person. */
    id: string;
    /** Display name, or "Unnamed". */
    name: string;
    /** Whether the person has a display name. */
    named: boolean;
    /** "1950–2010", "1950", "–2010" or "". */
    years: string;
    /** "M", "F", "P", "N" (non-binary), "" or whatever the file holds. */
    gender: string;
    /** The GenoMap the person lies on. */
    map: string;
  }

  export interface PeopleListing {
    /** People in the document (every GenoMap), for #peopleCount. */
    total: number;
    /** People matching the search. */
    matches: number;
    /** The first 500 matches: named people first, then by name. */
    rows: PeopleRow[];
  }

  /** What a family, child or emotional relationship line means. */
  export interface RelationshipExplanation {
    name: string;
    text: string;
    /** "" when there is none (child lines). */
    note: string;
    /** The glyph that illustrates it. */
    glyph: { kind: 'emo' | 'family' | 'child'; value: string };
  }

  /** A custom tag definition. */
  export interface CustomField {
    /** Element name on each person; dots name nested elements (RESI.Place). */
    name: string;
    /** Label shown; the name when the file gives none. */
    display: string;
    description: string;
  }

  export interface TressolindCore {
    /** The People list for a search text ("" lists everybody). */
    /**
     * The same, for the page's `version` of the document: the index of every
     * person is kept while the document and version stay the same, so typing a
     * search does not read the whole document again.
     */
    peopleList(doc: Document, search: string, version: number): PeopleListing;
    peopleList(doc: Document, search: string): PeopleListing;
    /** The years text of an individual ("" when it has no dates or the id is not an individual). */
    yearsText(doc: Document, id: string): string;
    /**
     * "What this means" for an emotional relationship, a family or a pedigree
     * link, in a notation (absent or "": the document's own); null for
     * anything else.
     */
    explainRelationship(doc: Document, id: string, notation?: string): RelationshipExplanation | null;
    /** The custom field definitions of a kind (absent: "Individual"), in order. */
    customFields(doc: Document, kind?: string): CustomField[];
    /**
     * Replaces the definitions of a kind (absent: "Individual"); texts are
     * trimmed, rows without a name dropped, an empty list removes them.
     * Throws "Field names may only contain letters, digits and _ : ..." and
     * changes nothing when a name is not acceptable.
     */
    setCustomFields(doc: Document, fields: CustomField[], kind?: string): void;
    /** The Tag Editor's error line for the rows, or "" when they can be saved. */
    customFieldsProblem(fields: CustomField[]): string;
    /** The fields defined for the object's kind with the object's values ([] when the id does not resolve). */
    customFieldValues(doc: Document, id: string): (CustomField & { value: string })[];
    /**
     * Writes one value, trimmed; "" removes it (keeping nested values).
     * Throws "No object ${id}" or the field-name message.
     */
    setCustomFieldValue(doc: Document, id: string, name: string, value: string): void;
  }

  // ---- wasm/details_form_bindings.cpp: the Details panel's forms -------------

  /** One entry of a form's choice list. */
  export interface FormChoice {
    value: string;
    label: string;
  }

  /** The value lists of the forms, in the order they are offered ("" values are the forms' own). */
  export interface DetailsChoices {
    /** T .. XXXX with the form's names (Tiny .. Jumbo). */
    sizes: FormChoice[];
    sexAtBirth: FormChoice[];
    orientations: FormChoice[];
    /** "Pregnancy", then the four pregnancy outcomes. */
    pregnancy: FormChoice[];
    medicalSymbols: FormChoice[];
    /** "" (its name "Not specified"), then the 26 family relations in menu order, labelled with their relation names. */
    relations: FormChoice[];
    familyLines: FormChoice[];
    childLinks: FormChoice[];
    /** The 30 social connections in menu order. */
    socialConnections: FormChoice[];
  }

  /** A person's parents' family: one of its pedigree links other than Parent. */
  export interface ParentFamilyLink {
    /** The link's identifier ("PedigreeLinks#n"). */
    link: string;
    family: string;
    /** The link's kind, "Biological" when absent. */
    kind: string;
    /** The family's parents joined by " & " (IDs for unnamed ones), or the family's ID. */
    caption: string;
  }

  /**
   * What the Details form of one object shows. `values` holds, by tag (absent
   * fields as "", yes/no as "Y" or ""):
   * Individual: first last middle nick gender sexAtBirth orientation born died
   *   deceased pregnancy size nameLines medical annotations comment photo photoName;
   * Family: relation relationName caption familyLine childrenLine comment;
   * PedigreeLink: kind color; EmotionalRelationship: kind kindName comment;
   * Label, SocialEntity: text width height;
   * SocialRelationship: connection connectionName color comment;
   * SpecialSymbol, Secret: symbol color comment; Household: color pattern; Shape: ink.
   */
  export interface DetailsFormRecord {
    id: string;
    tag: string;
    /** The head's title and the line under it. */
    title: string;
    line: string;
    values: Record<string, string>;
    parentFamilies: ParentFamilyLink[];
    /** The custom fields of the object's kind, with its values. */
    customFields: (CustomField & { value: string })[];
    /** "What this means" of a family, pedigree link or emotional relationship, else null. */
    meaning: RelationshipExplanation | null;
  }

  export interface TressolindCore {
    /** The form of an object in a notation (absent or "": the document's own); null when the id does not resolve. */
    detailsForm(doc: Document, id: string, notation?: string): DetailsFormRecord | null;
    detailsChoices(): DetailsChoices;
    /**
     * "" (not marked), "Pregnancy" or a pregnancy outcome. Throws "Clear the
     * recorded death date before marking an ongoing pregnancy." (nothing
     * changed) for an ongoing pregnancy while a death date is recorded.
     */
    setPregnancyStatus(doc: Document, id: string, status: string): void;
    /** The message refusing that status now, or "" when it can be set. */
    pregnancyStatusProblem(doc: Document, id: string, status: string): string;
    /** Writes Death/Date (trimmed); a date also sets IsDead "Y", clearing leaves IsDead as it was. */
    setDeathDate(doc: Document, id: string, date: string): void;
    /**
     * Sets an attribute of the element a path reaches below an object ("": the
     * object), creating the path; "" removes the attribute and keeps the
     * element. Throws "No object ${id}".
     */
    setPathAttribute(doc: Document, id: string, path: string, name: string, value: string): void;
  }

  // ---- wasm/clipboard_bindings.cpp: clipboard, kinship selection, twin apexes ----

  /** One way of selecting kin, with its label in the Select menu. */
  export interface KinshipModeInfo {
    /** generation, entire, ancestors, descendants, direct, directAncestors, directDescendants, parents, children, mates, siblings */
    mode: string;
    label: string;
  }

  export interface TressolindCore {
    /**
     * The clipboard text for a selection: the selected individuals and families,
     * every family with a selected parent and two selected members, and the links
     * and emotional relationships among them. Labels, shapes and lines are not copied.
     */
    copySelection(doc: Document, ids: string[]): string;
    /**
     * Pastes the clipboard text (dx 40, dy -40 and the active map by default;
     * map "": the active map). Returns the IDs of the pasted individuals and
     * families, in paste order; "" pastes nothing. Throws "The clipboard holds
     * nothing that can be pasted." for any other text, with the document unchanged.
     */
    pasteClipboard(doc: Document, text: string, dx?: number, dy?: number, map?: string): string[];
    /** The offset that centres the clipboard's people on a point (document coordinates); {40, -40} without people. */
    pasteOffsetAt(text: string, x: number, y: number): Offset;
    /** The paste command's offset: (40, -40), cascading further while pasted people would land on people of the map. */
    pasteCascadeOffset(doc: Document, text: string, map?: string): Offset;
    /**
     * The new selection for a kinship mode: people first, then the families
     * whose parents are all selected. Throws "Unknown selection mode ${mode}".
     */
    selectKin(doc: Document, ids: string[], mode: string): string[];
    /** Every individual and family of the map ("" or absent: the active one) not in the selection. */
    invertSelection(doc: Document, ids: string[], map?: string): string[];
    /** The kinship modes in menu order. */
    kinshipModes(): KinshipModeInfo[];
    /** "Balance / Center Twins": recentres every twin apex between its twins on the map ("" or absent: the active one). */
    updateTwins(doc: Document, map?: string): void;
  }

  // ---- wasm/exchange_bindings.cpp: Problem Spotter, GEDCOM --------------------

  /** One finding of the Problem Spotter. */
  export interface Problem {
    /** The ID of the individual, family or twin concerned ("Collection#index" when it has none). */
    id: string;
    /** "data", or "display" for a parent or child drawn on the wrong side of its family line. */
    category: string;
    /** The text shown to the user. */
    message: string;
  }

  /** One GEDCOM line with the lines nested under it. */
  export interface GedcomNode {
    tag: string;
    /** The cross-reference with its at-signs when the line has one, else the line's text. */
    value: string;
    children: GedcomNode[];
  }

  export interface TressolindCore {
    /**
     * Every problem of the document, individuals first, then families, then
     * twins, each in document order. `today` is the local date, "YYYY-MM-DD".
     */
    findProblems(doc: Document, today: string): Problem[];
    /**
     * A new, laid-out document from the bytes of a GEDCOM file in any of the
     * usual character sets (UTF-8, UTF-16, ANSEL, Windows, Mac Roman, DOS).
     * Throws "Not a GEDCOM file" when no line of it is a GEDCOM line; callers
     * show "Could not import ${name}: ${message}".
     */
    importGedcom(bytes: Uint8Array | string): Document;
    /** The document's people, families and links as GEDCOM 5.5.1 text (CR LF line ends). */
    exportGedcom(doc: Document): string;
    /** The level-0 records of GEDCOM text. */
    parseGedcom(text: string): GedcomNode[];
    /** The character set a GEDCOM file is read in: "UTF-8", "UTF-16LE", "UTF-16BE", "ANSEL", "CP1252", "MACINTOSH", "CP437" or "CP850". */
    gedcomCharset(bytes: Uint8Array): string;
  }

  // ---- wasm/report_bindings.cpp: the HTML report and its phrases ------------

  /** What a report is built from; every field is optional. */
  export interface ReportSettings {
    /** The page title and heading: the document's base file name. */
    title?: string;
    /** The date and time of writing, as the user's locale writes it. */
    generated?: string;
    /** The user's wording by phrase key; empty texts fall back to the defaults. */
    phrases?: Record<string, string>;
    /** How the GenoMap pictures are drawn, as renderMap takes it. */
    options?: RenderOptions | null;
  }

  /** One phrase of the report as the Phrase Editor lists it. */
  export interface ReportPhraseRow {
    key: string;
    /** The user's text when not empty, else the default. */
    text: string;
  }

  export interface TressolindCore {
    /**
     * The self-contained HTML report of the document. Linked photos keep the
     * URLs the options give: replace blob: URLs by data: URLs (objectUrls,
     * replaceUrls) before saving, since the report loads no other images.
     */
    buildReport(doc: Document, settings: ReportSettings): string;
    /** Every phrase key in the Phrase Editor's order with the text it stands for now. */
    reportPhraseRows(phrases?: Record<string, string> | null): ReportPhraseRow[];
  }
  // ---- wasm/table_bindings.cpp: Table Layout, CSV, XML diff -------------------

  /** A kind of table, in the order of the kind selector. */
  export interface TableKind {
    /** "individuals", "families", "links" ... */
    key: string;
    /** "Individuals", "Families", "Pedigree Links" ... */
    title: string;
  }

  export interface TableColumnInfo {
    /** Names the column within its table, for setTableCell. */
    key: string;
    /** The header. */
    name: string;
    editable: boolean;
    /** A fixed choice list; empty for free text. */
    options: string[];
  }

  export interface TableRow {
    /** The row's object identifier, for setTableCell. */
    object: string;
    /** The ID of the object to show on the map ("" for none). */
    target: string;
    /** One text per column. */
    cells: string[];
  }

  export interface TableData {
    key: string;
    title: string;
    columns: TableColumnInfo[];
    rows: TableRow[];
  }

  /** One difference between two documents. */
  export interface DiffEntry {
    /** "removed" (in the chosen file only), "added" (in the current document only) or "changed". */
    change: string;
    /** The item's tag: "Individual", "Family", "PedigreeLink" ... */
    kind: string;
    /** The item's ID, or its match key when it has none (may be long: a whole XML text). */
    id: string;
    name: string;
    /** For "changed", one text per differing field. */
    details: string[];
  }

  export interface TressolindCore {
    tableKinds(): TableKind[];
    /** The table of a kind as the document is now; throws "unknown table KEY". */
    tableData(doc: Document, key: string): TableData;
    /** Writes one cell (run it inside a transaction); throws for a read-only column or an unknown object. */
    setTableCell(doc: Document, key: string, object: string, column: string, value: string): void;
    /** The whole table as CSV text (CR LF line ends, header first). */
    tableCsv(doc: Document, key: string): string;
    /** What differs from `first` (the chosen file) to `second` (the current document). */
    diffDocuments(first: Document, second: Document): DiffEntry[];
  }

  // ---- wasm/picture_bindings.cpp: metafile export, legends ----------------------

  /** A picture decoded to pixels: RGBA bytes, row by row from the top. */
  export interface DecodedPicture {
    width: number;
    height: number;
    data: Uint8Array | Uint8ClampedArray;
  }

  /** Export picture options, plus the decoded pictures of the drawing by href. */
  export interface EmfOptions extends RenderOptions {
    images?: Record<string, DecodedPicture>;
  }

  export interface LegendKind {
    /** analyze, common, family, emotional, illness, conditions */
    key: string;
    /** Under New Legend in the main menu. */
    menuLabel: string;
    /** Under New Legend in the canvas menu. */
    popupLabel: string;
  }

  export interface TressolindCore {
    /** The GenoMap as a Windows Enhanced Metafile, from its export picture. */
    exportEmf(doc: Document, map: string, options?: EmfOptions | null): Uint8Array;
    /** An SVG picture as a metafile; images whose href is not among `pictures` are left out. */
    svgToEmf(svg: string, pictures?: Record<string, DecodedPicture> | null): Uint8Array;
    /** The distinct hrefs of the image elements of an SVG text, decoded, in order. */
    imageHrefs(svg: string): string[];
    /**
     * Adds a legend of the kind with its top-left corner at (x, y), document
     * coordinates with y up, in the notation given (absent: the document's).
     * Returns the IDs of the sample people and families made; none when the
     * kind has nothing to list. Run it inside a transaction.
     */
    addLegend(doc: Document, map: string, kind: string, x: number, y: number, notation?: string): string[];
    /** The legend kinds in menu order with their menu labels. */
    legendKinds(): LegendKind[];
  }

  // ---- wasm/ink_bindings.cpp: the ink stroke engine and ink shapes ----------
  //
  // Input points are flat: x, y, pressure, x, y, pressure, … in canvas
  // coordinates (y down); a negative pressure means the device gave none.
  // Outlines are flat too: x, y, x, y, …

  /** How a stroke is drawn; absent fields take the editor's values. */
  export interface InkOptions {
    /** Nominal width of the stroke. */
    size?: number;
    /** How much pressure changes the width (0 … 1). */
    thinning?: number;
    /** Outline points closer than size × smoothing are dropped. */
    smoothing?: number;
    /** How strongly the input is smoothed (0 … 1). */
    streamline?: number;
    /** Pressure from the drawing speed instead of the device (all but pens). */
    simulatePressure?: boolean;
    /** The stroke is finished: its final point is kept exactly. */
    last?: boolean;
  }

  /** A smoothed stroke point; (vx, vy) points back to the previous one. */
  export interface InkStrokePoint {
    x: number;
    y: number;
    pressure: number;
    vx: number;
    vy: number;
    distance: number;
    runningLength: number;
  }

  /** Selected ink that can be converted, and the box around it (document coordinates, y up). */
  export interface InkBounds {
    shapes: string[];
    left: number;
    right: number;
    bottom: number;
    top: number;
  }

  export interface TressolindCore {
    /** The editor pen's options at a zoom (1 = 100 %): size max(2.5, 4 / zoom). */
    editorInkOptions(zoom: number, pen: boolean, last: boolean): Required<InkOptions>;
    /** The smoothed stroke points of the input. */
    inkStrokePoints(input: ArrayLike<number>, options?: InkOptions | null): InkStrokePoint[];
    /** The closed outline of the stroke, flat. */
    inkStroke(input: ArrayLike<number>, options?: InkOptions | null): Float64Array;
    /** The outline of the stroke as SVG path data ("" for none): the live preview's one call. */
    inkStrokePath(input: ArrayLike<number>, options?: InkOptions | null): string;
    /** SVG path data of a flat outline: "M", points with one decimal joined by "L", "Z"; "" when empty. */
    inkPathData(outline: ArrayLike<number>): string;
    /**
     * Stores a stroke outline (canvas coordinates) as an ink shape in the colour
     * (empty: #111827) on the map (empty: the active one). Returns its identifier,
     * or "" when the outline rounds to fewer than three different points.
     */
    addInkShape(doc: Document, outline: ArrayLike<number>, colour: string, map: string): string;
    /** The fill colour of an ink shape; "" when it has none or is not ink. */
    inkColour(doc: Document, id: string): string;
    /** Recolours (outline and fill) every ink shape among the ids; returns how many. */
    setInkColour(doc: Document, ids: string[], colour: string): number;
    /** The selection when it is all convertible ink on the active map, else null. */
    inkBounds(doc: Document, ids: string[]): InkBounds | null;
    /** Replaces the selected ink by a person of gender M or F; "" (nothing changed) when it cannot. */
    inkToPerson(doc: Document, ids: string[], gender: 'M' | 'F'): string;
    /** Families on the active map whose parents include both people. */
    coupleLinesBetween(doc: Document, person1: string, person2: string): string[];
    /**
     * Replaces the selected ink by a relationship from one person to another:
     * `family` writes the relation `kind` ("" for none) on their couple line,
     * `emotional` adds a relationship of `kind`. Returns its identifier, or ""
     * with nothing changed when the ink, the people or their couple lines do
     * not allow it.
     */
    inkToRelationship(doc: Document, ids: string[], from: string, to: string,
                      type: 'family' | 'emotional', kind: string): string;
  }

  // ---- wasm/photo_bindings.cpp: pictures of people ---------------------------

  export interface TressolindCore {
    /**
     * The file names a picture may be linked under, in the order to try them:
     * its Path text, then the Path's Relative, FileUnique and Report attributes,
     * each cut to its last component after "/" or "\"; empty ones left out.
     * Empty when the picture does not exist.
     */
    pictureFileNames(doc: Document, pictureId: string): string[];
    /**
     * Adds a Picture of the file and makes it the person's main picture, first
     * in the person's list (a hyperlink copy's target gets it). Returns the
     * picture's ID; throws "Select a person first." for anything but an individual.
     */
    addPictureToPerson(doc: Document, individual: string, fileName: string): string;
    /** Takes away the person's main picture, keeping the Picture and the list; false when there was none. */
    removePrimaryPicture(doc: Document, individual: string): boolean;
  }

  // ---- wasm/undo_bindings.cpp: undo and redo ----------------------------------

  /**
   * Undo and redo that keep only what each change touched. The journal keeps a
   * copy of the document as it stood after the last step; every call is handed
   * the current document. Undo and redo change that document in place. Call
   * delete() when it is no longer needed.
   */
  /**
   * A copy of a document for previewing a drag's move: each move is taken from
   * the document as copied (the one before is put back), and draw() draws the
   * copy as renderViewPieces does, with a renderer kept for the whole drag.
   */
  export interface MovePreview {
    move(ids: string[], dx: number, dy: number): void;
    draw(map: string, options: RenderOptions | null, selection: string[] | null): DrawnPieces;
    delete(): void;
  }

  export interface UndoJournal {
    /** Starts over with `doc` as the current document: no steps either way. */
    reset(doc: Document): void;
    /**
     * The document was changed outside any step (switching the active map):
     * the next begin, undo or redo compares it with the journal's copy.
     */
    noteOutsideChange(): void;
    /** Call before a change: makes the copy when missing and takes noted outside changes into it. */
    begin(doc: Document): boolean;
    /** Makes the journal's copy of `doc` now, when it is still to be made (work for an idle moment). */
    prepare(doc: Document): void;
    /**
     * One step holding what changed since begin (possibly nothing); empties
     * redo. The comparison waits for settle, or the next begin, undo or redo.
     */
    record(doc: Document): void;
    /** Makes the comparison of a step recorded and not yet compared (for an idle moment). */
    settle(doc: Document): void;
    /** One step for a document replaced as a whole during a change; `label` marks the document left behind. */
    recordReplacement(label: number): void;
    /** One step for a document replaced outside a change: `previous` moves into the step and is left empty. */
    recordOpened(previous: Document, label: number): void;
    /** One step whose before-image is the whole document `xml`. */
    recordText(xml: string, label: number): void;
    /**
     * Undoes (redoes) the newest step into `doc`. Null when there is none; else
     * the label of the document now current (`label` unless a whole document
     * came back).
     */
    undo(doc: Document, label: number): number | null;
    redo(doc: Document, label: number): number | null;
    undoCount(): number;
    redoCount(): number;
    /** Objects kept as images by all steps, for measurements. */
    imageCount(): number;
    delete(): void;
  }

  export interface TressolindCore {
    UndoJournal: new () => UndoJournal;
    /** The top-level objects of a document: a cheap measure of its size. */
    topLevelObjectCount(doc: Document): number;
  }
}
