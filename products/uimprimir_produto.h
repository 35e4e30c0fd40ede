#pragma once
// The product screen's print dialog: one of five sheets of the product in
// NumeroDocumento (composition, composition with services, drawings,
// production processes, cut list), printed as often as wanted in one visit.
#include "frames/relatorio_base.h"
#include "products/fichas_produto.h"

// The layout of a sheet for its rows: graphic, or in character cells for the
// text printer. formula: the composition sheet shows the formula column.
void MontarLayoutFichaProduto(report::Layout& layout, DocumentoFichaProduto documento, const DadosFichaProduto& dados,
                              bool baseTecnica, bool texto, bool formula);
// Whether the sheet has a text-printer layout.
bool FichaProdutoTemTexto(DocumentoFichaProduto documento, bool baseTecnica);

class Tfrmimprimir_produto : public TRelatorioBase {
    Q_OBJECT
public:
    explicit Tfrmimprimir_produto(QWidget* pai = nullptr);

    GrupoOpcoesRelatorio rgdocumento;
    // The rows of the last sheet prepared.
    const DadosFichaProduto& dados() const { return dados_; }

protected:
    QString montarTitulo() override;
    void montarConsulta(SqlRelatorio& sql) override;
    bool carregarDados() override;
    void antesDoDestino() override;
    LayoutRelatorio* escolherLayout() override;

private:
    DocumentoFichaProduto documento() const;
    bool baseTecnica() const;

    DadosFichaProduto dados_;
    report::MemoryDataSource fonte_;
};
