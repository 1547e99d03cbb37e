/* parts.h: transforms, assemblies and transmit files. */
#pragma once

#include <quilmora/kernel/types.h>

/* Row by row, acting on column vectors: the translation is the last column, the last row 0 0 0 1.
 * Rotations, reflections and uniform scales only; a matrix within 1e-4 of one is made exact. */
typedef struct PK_TRANSF_sf_t {
  double matrix[4][4];
} PK_TRANSF_sf_t;

QUILMORA_EXPORT PK_ERROR_code_t PK_TRANSF_create(const PK_TRANSF_sf_t* form, PK_TRANSF_t* transf);
QUILMORA_EXPORT PK_ERROR_code_t PK_TRANSF_ask(PK_TRANSF_t transf, PK_TRANSF_sf_t* form);

/* Moves the body where it is; its topology keeps its tags. Always exact. */
QUILMORA_EXPORT PK_ERROR_code_t PK_BODY_transform(PK_BODY_t body, PK_TRANSF_t transf);

typedef struct PK_INSTANCE_sf_t {
  PK_ASSEMBLY_t assembly;
  PK_TRANSF_t transf; /* Null for the identity. The instance takes a copy. */
  PK_PART_t part;
} PK_INSTANCE_sf_t;

QUILMORA_EXPORT PK_ERROR_code_t PK_ASSEMBLY_create_empty(PK_ASSEMBLY_t* assembly);
QUILMORA_EXPORT PK_ERROR_code_t PK_INSTANCE_create(const PK_INSTANCE_sf_t* form,
                                                   PK_INSTANCE_t* instance);
QUILMORA_EXPORT PK_ERROR_code_t PK_INSTANCE_ask(PK_INSTANCE_t instance, PK_INSTANCE_sf_t* form);
/* In the order of creation, or of the transmit file. */
QUILMORA_EXPORT PK_ERROR_code_t PK_ASSEMBLY_ask_instances(PK_ASSEMBLY_t assembly, int* n_instances,
                                                          PK_INSTANCE_t** instances);
/* The part and the transform (null for none) of each instance. */
QUILMORA_EXPORT PK_ERROR_code_t PK_ASSEMBLY_ask_parts_transfs(PK_ASSEMBLY_t assembly, int* n_parts,
                                                              PK_PART_t** parts,
                                                              PK_TRANSF_t** transfs);
/* A new assembly that instances directly every body below this one, each in its place. */
QUILMORA_EXPORT PK_ERROR_code_t PK_ASSEMBLY_make_level_assembly(PK_ASSEMBLY_t assembly,
                                                                PK_ASSEMBLY_t* level_assembly);

typedef int PK_transmit_format_t;
enum { PK_transmit_format_text = 18220, PK_transmit_format_binary = 18221 };

typedef struct PK_PART_transmit_o_t {
  PK_transmit_format_t format;
  int version; /* 0, or 110 to 210. One layout serves them all. */
  /* If set, nothing is written unless what would be written reads back, as in
     PK_PART_check_transmit, whose error and message it then gives. */
  int check;
} PK_PART_transmit_o_t;

/* Writes through the frustrum. Several parts go under one assembly of identity instances. */
QUILMORA_EXPORT PK_ERROR_code_t PK_PART_transmit(int n_parts, const PK_PART_t parts[],
                                                 const char* key,
                                                 const PK_PART_transmit_o_t* options);
/* Reads through the frustrum into the current partition. */
QUILMORA_EXPORT PK_ERROR_code_t PK_PART_receive(const char* key, PK_transmit_format_t format,
                                                int* n_parts, PK_PART_t** parts);
/* What the last receive left out of a file that it read, each in words, such as a colour that is
   no colour. A note lives until the next receive. */
QUILMORA_EXPORT PK_ERROR_code_t PK_PART_ask_receive_notes(int* n_notes);
QUILMORA_EXPORT PK_ERROR_code_t PK_PART_ask_receive_note(int index, const char** note);
/* Whether what PK_PART_transmit would write of these parts reads back: what it would encode is
   received with every check of PK_PART_receive, and nothing is kept. The receive's error and
   message if not, such as PK_ERROR_corrupt_file. */
QUILMORA_EXPORT PK_ERROR_code_t PK_PART_check_transmit(int n_parts, const PK_PART_t parts[]);
/* Reads the bytes of a transmit file of either format, with or without its text header. */
QUILMORA_EXPORT PK_ERROR_code_t PK_PART_receive_bytes(const void* bytes, size_t n_bytes,
                                                      int* n_parts, PK_PART_t** parts);
