/* types.h: the tags, values, classes and error codes that all kernel calls share. */
#pragma once

#include <quilmora/export.h>
#include <stdbool.h>
#include <stddef.h>

/* A tag names one entity for the whole session and is never reused. */
typedef int PK_ENTITY_t;
enum { PK_ENTITY_null = 0 };

typedef PK_ENTITY_t PK_PARTITION_t, PK_PMARK_t, PK_ATTDEF_t, PK_ATTRIB_t, PK_TRANSF_t;
typedef PK_ENTITY_t PK_GEOM_t, PK_POINT_t, PK_CURVE_t, PK_SURF_t;
typedef PK_ENTITY_t PK_PART_t, PK_ASSEMBLY_t, PK_INSTANCE_t, PK_BODY_t;
typedef PK_ENTITY_t PK_TOPOL_t, PK_REGION_t, PK_SHELL_t, PK_FACE_t, PK_LOOP_t, PK_FIN_t, PK_EDGE_t,
    PK_VERTEX_t;

typedef struct PK_VECTOR_t {
  double x, y, z;
} PK_VECTOR_t;

typedef struct PK_UV_t {
  double u, v;
} PK_UV_t;

typedef struct PK_INTERVAL_t {
  double low, high;
} PK_INTERVAL_t;

typedef struct PK_UVBOX_t {
  PK_INTERVAL_t u, v;
} PK_UVBOX_t;

typedef struct PK_BOX_t {
  PK_VECTOR_t low, high;
} PK_BOX_t;

/* A point and a unit direction. */
typedef struct PK_AXIS1_sf_t {
  PK_VECTOR_t location, axis;
} PK_AXIS1_sf_t;

/* A right-handed frame: `axis` is its z and `ref_direction` its x, both unit and perpendicular. */
typedef struct PK_AXIS2_sf_t {
  PK_VECTOR_t location, axis, ref_direction;
} PK_AXIS2_sf_t;

typedef int PK_CLASS_t;
enum {
  PK_CLASS_null = 0,
  PK_CLASS_partition = 501,
  PK_CLASS_pmark = 502,
  PK_CLASS_transf = 2500,
  PK_CLASS_point = 2501,
  PK_CLASS_line = 3001,
  PK_CLASS_circle = 3002,
  PK_CLASS_ellipse = 3003,
  PK_CLASS_icurve = 3004, /* The intersection of two surfaces. */
  PK_CLASS_bcurve = 3005,
  PK_CLASS_spcurve = 3006, /* A two-dimensional B-curve in the parameters of a surface. */
  PK_CLASS_trcurve = 3009, /* Never answered: edges and fins carry their own intervals. */
  PK_CLASS_plane = 4001,
  PK_CLASS_cyl = 4002,
  PK_CLASS_cone = 4003,
  PK_CLASS_sphere = 4004,
  PK_CLASS_torus = 4005,
  PK_CLASS_bsurf = 4006,
  PK_CLASS_offset = 4007,
  PK_CLASS_swept = 4008,
  PK_CLASS_spun = 4009,
  PK_CLASS_blendsf = 4010,    /* A rolling-ball blend. */
  PK_CLASS_blendbound = 4011, /* Only ever one side of an intersection curve. */
  PK_CLASS_vertex = 5001,
  PK_CLASS_edge = 5002,
  PK_CLASS_loop = 5003,
  PK_CLASS_face = 5004,
  PK_CLASS_shell = 5005,
  PK_CLASS_body = 5006,
  PK_CLASS_instance = 5007,
  PK_CLASS_assembly = 5008,
  PK_CLASS_fin = 5010,
  PK_CLASS_region = 5011,
  PK_CLASS_attdef = 6001,
  PK_CLASS_attrib = 6002
};

typedef int PK_ERROR_code_t;
enum {
  PK_ERROR_no_errors = 0,
  PK_ERROR_bad_value = 1,    /* An argument is out of range or not finite. */
  PK_ERROR_null_arg = 2,     /* A pointer that is needed is null. */
  PK_ERROR_not_a_tag = 3,    /* No such entity, or no longer. */
  PK_ERROR_wrong_entity = 4, /* The entity is of a class that the call does not take. */
  PK_ERROR_not_implemented = 5,
  PK_ERROR_failed = 6,       /* The arguments are sound, but no result was found. */
  PK_ERROR_bad_geometry = 7, /* The data describe no curve or surface. */
  PK_ERROR_bad_topology = 8,
  PK_ERROR_not_on_geometry = 9, /* A position is further from a curve or surface than allowed. */
  PK_ERROR_still_in_use = 10,
  PK_ERROR_bad_mark = 11, /* The mark lies in a future that was rolled back. */
  PK_ERROR_existing_attdef = 12,
  PK_ERROR_cyclic_assembly = 13,
  PK_ERROR_session_started = 14,
  PK_ERROR_no_frustrum = 15,
  PK_ERROR_cant_open_file = 16,
  PK_ERROR_corrupt_file = 17,
  PK_ERROR_unknown_schema = 18, /* A transmit file of a layout or encoding that cannot be read. */
  PK_ERROR_system_error = 19,
  PK_ERROR_mass_eq_0 = 82,
  PK_ERROR_bad_interval = 120,
  PK_ERROR_memory_full = 901,
  PK_ERROR_bad_trim_curves = 914,
  PK_ERROR_not_started = 931,
  PK_ERROR_cant_split_edge = 957,
  PK_ERROR_cant_create_file = 970,
  PK_ERROR_curves_dont_meet = 984,
  PK_ERROR_cant_trim_surface = 1008,
  PK_ERROR_cant_write_file = 1052,
  PK_ERROR_not_a_unit_vector = 5019,
  PK_ERROR_existing_attrib = 5020,
  PK_ERROR_not_perpendicular = 5027
};

/* Why the last call failed, in words. Valid until the next call; needs no session. */
QUILMORA_EXPORT const char* PK_ERROR_ask_last_message(void);

/* Neither needs a session. Freeing null is allowed. */
QUILMORA_EXPORT PK_ERROR_code_t PK_MEMORY_alloc(size_t n_bytes, void** pointer);
QUILMORA_EXPORT PK_ERROR_code_t PK_MEMORY_free(void* pointer);

QUILMORA_EXPORT PK_ERROR_code_t PK_ENTITY_is(PK_ENTITY_t entity, bool* is_entity);
QUILMORA_EXPORT PK_ERROR_code_t PK_ENTITY_ask_class(PK_ENTITY_t entity, PK_CLASS_t* entity_class);

/* Copies a body (deeply, with attributes), geometry or a transform into the current partition. */
QUILMORA_EXPORT PK_ERROR_code_t PK_ENTITY_copy(PK_ENTITY_t entity, PK_ENTITY_t* copy);

/* Deletes parts, instances, attributes, transforms and geometry. Topology and geometry that were
 * built on deleted geometry keep their shape: only the tag goes. */
QUILMORA_EXPORT PK_ERROR_code_t PK_ENTITY_delete(int n_entities, const PK_ENTITY_t entities[]);
