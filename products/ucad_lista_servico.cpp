#include "products/ucad_lista_servico.h"

Tfrmcad_lista_servico::Tfrmcad_lista_servico(QWidget* parent)
    : TfrmCadastroClassificacao(MembroClassificacaoProdutos("Tfrmcad_lista_servico"), parent)
{
    medescricao = adicionarDescricaoMemo(
        QStringLiteral("Descrição da Lista de Serviço, de acordo com a Lei Complementar 116/03"));
    cbnivel = adicionarLista(QStringLiteral("Nivel"), QStringLiteral("NIVEL"),
                             {QStringLiteral("Analítico"), QStringLiteral("Sintético")});
    adicionarInativo();
}
