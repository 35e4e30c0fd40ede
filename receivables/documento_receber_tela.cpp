#include "receivables/documento_receber_tela.h"

#include "frames/cadastro_base.h"
#include "services/globais.h"
#include "services/mensagens.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

bool PlanoContasAnaliticoReceber(const QString& planoContas)
{
    db::Transaction tr(dm->Interbase);
    db::Query q(tr, QStringLiteral("SELECT DESCRICAO, TIPO FROM PLANO_CONTAS WHERE EMPRESA = :EMPRESA AND CADASTRO = "
                                   ":CADASTRO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setString("CADASTRO", planoContas);
    q.open();
    const QString tipo = q.isEmpty() || q.field(1).isNull() ? QString() : q.field(1).asString();
    const QString descricao = q.isEmpty() || q.field(0).isNull() ? QString() : q.field(0).asString();
    tr.commit();
    if (tipo == QStringLiteral("Analítico"))
        return true;
    MensagemAtencao(QStringLiteral("O Plano de Contas %1 %2 é do Tipo %3\rSomente é permitido lançar Plano de Contas "
                                   "do Tipo Analítico. Verifique...")
                        .arg(planoContas, descricao, tipo));
    return false;
}

bool IniciarExclusaoDocumentoReceber(TfrmCadastroBase& tela, bool armazenado)
{
    {
        ui::LoadingGuard guarda(*tela.dsquery);
        if (tela.query1->isEditing())
            tela.query1->cancel();
    }
    if (armazenado)
        return true;
    tela.limpar();
    MensagemAtencao(QStringLiteral("Registro a excluir não definido. Pressione F4 para consultar"));
    return false;
}
