#include "products/ucad_referencia.h"

Tfrmcad_referencia::Tfrmcad_referencia(QWidget* parent)
    : TfrmCadastroClassificacao(MembroClassificacaoProdutos("Tfrmcad_referencia"), parent)
{
    // Production's lot programming keeps these two; shown here only.
    edtultimo_lote = adicionarTexto(QStringLiteral("Último Lote"), QStringLiteral("ULTIMO_LOTE"));
    edtultimo_numero = adicionarTexto(QStringLiteral("Último Número"), QStringLiteral("ULTIMO_NUMERO"));
    for (ui::DataLineEdit* e : {edtultimo_lote, edtultimo_numero}) {
        e->setReadOnly(true);
        e->setFocusPolicy(Qt::NoFocus);
        e->setMaximumWidth(140);
    }
    edtmargem_lucro = adicionarNumero(QStringLiteral("% Lucro"), QStringLiteral("MARGEM_LUCRO"), QStringLiteral("0.00"));
    cbtipo_custo = adicionarLista(QStringLiteral("Tipo de Custo"), QStringLiteral("TIPO_CUSTO"),
                                  {QStringLiteral("Estimado"), QStringLiteral("Orçado")});
}
