#include "payables/fornecedor_conta_tela.h"

#include "frames/cadastro_base.h"
#include "services/globais.h"
#include "services/udm.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

void AplicarContaDoFornecedor(TfrmCadastroBase& tela, ui::DataCodeEdit* edtplano_contas, const QVariant& codigo)
{
    db::Transaction tr(dm->Interbase);
    tr.ensureActive();
    db::Query q(tr, QStringLiteral("SELECT F.NOME, F.PLANO_CONTAS, PC.DESCRICAO FROM FORNECEDOR F LEFT JOIN PLANO_CONTAS "
                                   "PC ON PC.EMPRESA = F.EMPRESA AND PC.CADASTRO = F.PLANO_CONTAS WHERE F.EMPRESA = "
                                   ":EMPRESA AND F.CADASTRO = :CADASTRO"));
    q.setInt("EMPRESA", EmpresaAtual);
    q.setInt("CADASTRO", codigo.toInt());
    q.open();
    auto& linha = *tela.query1;
    if (!linha.isEditing())
        linha.edit();
    QString descricaoConta;
    if (codigo.toInt() <= 0 || q.isEmpty()) {
        linha.field(QStringLiteral("FORNECEDOR")).setNull();
        linha.field(QStringLiteral("PLANO_CONTAS")).setNull();
    } else {
        // The supplier's own account replaces the document's.
        linha.field(QStringLiteral("PLANO_CONTAS")).setValue(q.field("PLANO_CONTAS").value());
        descricaoConta = q.field("DESCRICAO").asString();
    }
    tr.commit();
    tela.dsquery->reload();
    edtplano_contas->setDescriptionText(descricaoConta);
}
