#pragma once
// Tax situation codes (ICMS, IPI, PIS, COFINS, CSOSN): five registration
// screens of one kind, per company, whose text code the user types. They
// differ only by the values of their member below.
#include "fiscal_tables/cadastros_fiscais.h"

#include <array>

struct MembroTributo {
    const char* classe;          // "Tfrmcad_tributo_pis"
    const char* tabela;
    const char* titulo;
    const char* rotuloDescricao;
    int tamanhoCodigo;           // characters of the code field
    bool incide;                 // the "Incide" box (INCIDE)
    const char* nomeCodigo;      // required-field names
    const char* nomeDescricao;
    const char* classeConsulta;
    const char* indiceNome;
    int respostaAbertura;        // longest lookup answer taken when the screen opens
    int respostaPesquisa;        // same after the lookup of the fields (0: any)
};

// ICMS, IPI, PIS, COFINS, CSOSN.
const std::array<MembroTributo, 5>& MembrosTributo();

class TfrmCadastroTributo : public TfrmCadastroFiscal {
    Q_OBJECT
public:
    explicit TfrmCadastroTributo(const MembroTributo& membro, QWidget* parent = nullptr);

    const MembroTributo& membro() const { return membro_; }
    ui::DataCheckBox* ckincide = nullptr;

private:
    const MembroTributo& membro_;
};
