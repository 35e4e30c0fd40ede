#pragma once
// "Importação dos Controles Internos": the composition of a quote item's
// standard product (MateriaPrimaAtual), whose rows the user marks as the
// materials that make up this item. "Importar" hands every row back in
// TabelaSelecao with ImportacaoDocumento set; the caller keeps the marked ones.
#include "platform/ui/screen.h"
#include "sales/orcamento.h"

#include <QList>

class QLineEdit;
class QPushButton;
class QTableWidget;

// The picker's rows as "Importar" left them.
inline QList<LinhaBaseComposicaoOrcamento> TabelaSelecao;
// True when the picker was closed by "Importar" with a marked row.
inline bool ImportacaoDocumento = false;

// The marked rows of a selection ("MATERIAL_PADRAO = '2'").
QList<LinhaBaseComposicaoOrcamento> LinhasMarcadasSelecao(const QList<LinhaBaseComposicaoOrcamento>& tabela);

class Tfrmmov_orcamento_importacao_produto_padrao : public ui::Screen {
    Q_OBJECT
public:
    explicit Tfrmmov_orcamento_importacao_produto_padrao(QWidget* parent = nullptr);

    QLineEdit* edtproduto = nullptr;
    QLineEdit* edtdescricao_produto = nullptr;
    QTableWidget* dbcontrole_interno = nullptr;
    QPushButton* btnselecionar = nullptr;
    QPushButton* btnSair = nullptr;

    QList<LinhaBaseComposicaoOrcamento> linhas;

    void limpar();
    // Marks or unmarks a row (rows without a material stay as they are).
    void alternarMarca(int linha);
    void importar();

protected:
    void screenShown() override;

private:
    void mostrarLinha(int linha);
};
