/* attributes.h: named data attached to parts, instances and topology. Texts are UTF-8. */
#pragma once

#include <quilmora/kernel/types.h>

/* Predefined, and stored as the transmit format's own name and colour attributes. */

/* One string field; on anything but a fin. */
#define PK_ATTDEF_name "ZOD/VIVA_NAME"
/* One field of three reals from 0 to 1; on faces, edges, bodies, instances and assemblies. */
#define PK_ATTDEF_colour "ZOD/VIVA_COLOUR"

/* An entity holds at most one attribute of a definition, unless its class is `multiple`. */
typedef int PK_ATTRIB_class_t;
enum { PK_ATTRIB_class_single = 5801, PK_ATTRIB_class_multiple = 5806 };

typedef int PK_ATTRIB_field_t;
enum {
  PK_ATTRIB_field_integer = 5901,
  PK_ATTRIB_field_real = 5902,
  PK_ATTRIB_field_string = 5903,
  PK_ATTRIB_field_pointer = 5909 /* Held as integers. */
};

typedef struct PK_ATTDEF_sf_t {
  const char* name;
  PK_ATTRIB_class_t attdef_class;
  int n_owner_types;
  const PK_CLASS_t* owner_types;
  int n_fields;
  const PK_ATTRIB_field_t* field_types;
} PK_ATTDEF_sf_t;

/* Definitions last for the session, whatever is rolled back. */
QUILMORA_EXPORT PK_ERROR_code_t PK_ATTDEF_create(const PK_ATTDEF_sf_t* definition,
                                                 PK_ATTDEF_t* attdef);
/* Succeeds with the null tag when there is none of that name. */
QUILMORA_EXPORT PK_ERROR_code_t PK_ATTDEF_find(const char* name, PK_ATTDEF_t* attdef);

/* Answers PK_ERROR_existing_attrib when the entity has one already and may not have two. */
QUILMORA_EXPORT PK_ERROR_code_t PK_ATTRIB_create_empty(PK_ENTITY_t entity, PK_ATTDEF_t attdef,
                                                       PK_ATTRIB_t* attrib);

/* Fields count from 0. */
QUILMORA_EXPORT PK_ERROR_code_t PK_ATTRIB_set_ints(PK_ATTRIB_t attrib, int field, int n_values,
                                                   const int values[]);
QUILMORA_EXPORT PK_ERROR_code_t PK_ATTRIB_set_doubles(PK_ATTRIB_t attrib, int field, int n_values,
                                                      const double values[]);
QUILMORA_EXPORT PK_ERROR_code_t PK_ATTRIB_set_string(PK_ATTRIB_t attrib, int field,
                                                     const char* text);
QUILMORA_EXPORT PK_ERROR_code_t PK_ATTRIB_ask_ints(PK_ATTRIB_t attrib, int field, int* n_values,
                                                   int** values);
QUILMORA_EXPORT PK_ERROR_code_t PK_ATTRIB_ask_doubles(PK_ATTRIB_t attrib, int field, int* n_values,
                                                      double** values);
QUILMORA_EXPORT PK_ERROR_code_t PK_ATTRIB_ask_string(PK_ATTRIB_t attrib, int field, char** text);

/* With a null definition, the attributes of every definition. */
QUILMORA_EXPORT PK_ERROR_code_t PK_ENTITY_ask_attribs(PK_ENTITY_t entity, PK_ATTDEF_t attdef,
                                                      int* n_attribs, PK_ATTRIB_t** attribs);
/* Those on the part and on its own topology or instances. */
QUILMORA_EXPORT PK_ERROR_code_t PK_PART_ask_all_attribs(PK_PART_t part, PK_ATTDEF_t attdef,
                                                        int* n_attribs, PK_ATTRIB_t** attribs);
