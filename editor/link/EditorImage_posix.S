/* The editor program carried inside the module, so that installing the
   plug-in stays one file: the stripped executable, as bytes. */
        .section .rodata
        .balign 64
        .globl veltaneEditorImage
        .hidden veltaneEditorImage
        .type veltaneEditorImage, @object
veltaneEditorImage:
        .incbin VELTANE_EDITOR_IMAGE
        .globl veltaneEditorImageEnd
        .hidden veltaneEditorImageEnd
veltaneEditorImageEnd:
        .byte 0
        .section .note.GNU-stack,"",@progbits
