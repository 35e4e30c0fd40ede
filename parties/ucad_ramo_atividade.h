#pragma once
// The code tables of each company: lines of business, supplier types,
// freight types and regions. One registration screen of code and description
// (the lines of business are the model); the others differ only by the
// values of their member below. F1 opens each one's help topic.
#include "frames/cadastro_base.h"

#include <array>

struct MembroTabelaCodigo {
    const char* classe;          // "Tfrmcad_ramo_atividade"
    const char* tabela;
    const char* titulo;
    const char* coluna;          // the description: DESCRICAO, or NOME of the regions
    const char* rotulo;          // its label
    const char* exigencia;       // its name in the required-field message
    const char* indiceNome;
    int topicoAjuda;
    bool sigla;                  // the abbreviation SIGLA (regions)
    // The lookup.
    const char* classeConsulta;
    const char* tituloConsulta;
    const char* tituloColuna;    // title of the description column
    const char* caixaOrdem;
};

// Lines of business, supplier types, freight types, regions.
const std::array<MembroTabelaCodigo, 4>& MembrosTabelaCodigo();

class TfrmCadastroTabelaCodigo : public TfrmCadastroBase {
    Q_OBJECT
public:
    explicit TfrmCadastroTabelaCodigo(const MembroTabelaCodigo& membro, QWidget* parent = nullptr);

    const MembroTabelaCodigo& membro() const { return membro_; }
    ui::DataLineEdit* edtsigla = nullptr;

private:
    const MembroTabelaCodigo& membro_;
};
