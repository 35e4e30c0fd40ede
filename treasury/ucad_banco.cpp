/*
 * Builds the bank maintenance screen. A declaration names the BANCO table, its columns and its
 * in-use check; the base form receives it, and the constructor adds the three rate fields before
 * calling montar().
 */
#include "treasury/ucad_banco.h"

#include "treasury/uso_cadastros.h"
#include "treasury/campos_tesouraria.h"

namespace {

DeclaracaoCadastro declaracaoBanco()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("BANCO");
    d.porEmpresa = false;
    d.descricao = QStringLiteral("NOME");
    d.rotuloDescricao = QStringLiteral("Nome do Banco");
    d.classeConsulta = QStringLiteral("Tfrmcons_banco");
    d.indiceNome = QStringLiteral("IDXNOME_BANCO");
    d.campos = {QStringLiteral("NOME"), QStringLiteral("TAXA_BORDERO"), QStringLiteral("TAXA_DUPLICATA"),
                QStringLiteral("TAXA_IOF")};
    // The check runs in the transaction handed in by the caller, so it sees the same data as the
    // operation that asks whether the bank is in use.
    d.usoRegistro = [](db::Transaction& tr, const QVariant& codigo) { return UsoBanco(tr, codigo.toInt()); };
    return d;
}

} // namespace

Tfrmcad_banco::Tfrmcad_banco(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmcad_banco"), QStringLiteral("Cadastro de Banco..."), declaracaoBanco(),
                       parent)
{
    edtnome = edtdescricao;
    // Typed with three decimals, shown with two.
    edttaxa_bordero = AdicionarValor(*this, QStringLiteral("Taxa Bordero"), QStringLiteral("TAXA_BORDERO"), 3);
    edttaxa_duplicata = AdicionarValor(*this, QStringLiteral("Taxa Duplicata"), QStringLiteral("TAXA_DUPLICATA"), 3);
    edttaxa_iof = AdicionarValor(*this, QStringLiteral("Taxa IOF"), QStringLiteral("TAXA_IOF"), 3);
    montar();
}
