#include "invoice_flow/marcacao_seletor.h"

#include "services/mensagens.h"

#include <QCheckBox>

bool MarcarTodosSeletor(QCheckBox* ckmarcar, const std::function<void(bool marcar)>& marcar)
{
    const bool desmarcar = ckmarcar->isChecked();
    if (!Confirmar(desmarcar ? QStringLiteral("Desejas Desmarcar Todos os Produtos Selecionados ?")
                             : QStringLiteral("Desejas Selecionar Todos os Produtos ?"))) {
        ckmarcar->setChecked(!desmarcar);
        return false;
    }
    marcar(!desmarcar);
    ckmarcar->setText(desmarcar ? kCaptionSelecionarTodosProdutos : kCaptionDesmarcarTodosProdutos);
    return true;
}
