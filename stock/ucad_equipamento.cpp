/*
 * Describes the equipment form to a shared base instead of coding its behaviour. The declaration
 * gives the table, captions, lookup and columns; the constructor adds the customer reference,
 * makes it required and refuses to delete equipment that requisition items use. montar comes last,
 * after these fields and rules have been added.
 */
#include "stock/ucad_equipamento.h"

namespace {

DeclaracaoCadastro declaracaoEquipamento()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("EQUIPAMENTO");
    d.rotuloDescricao = QStringLiteral("Descrição do Equipamento");
    d.classeConsulta = QStringLiteral("Tfrmcons_equipamento");
    d.indiceNome = QStringLiteral("IDXDESCRICAO_EQUIPAMENTO");
    d.modoPesquisa = QStringLiteral("s");
    d.textoPesquisaDescricao = false;
    d.rotuloCodigoObrigatorio = QStringLiteral("Cadastro");
    // A code typed beyond the sequence is taken without asking the user.
    d.codigoAlemSemPergunta = true;
    d.campos = {QStringLiteral("DESCRICAO"), QStringLiteral("CLIENTE")};
    return d;
}

} // namespace

Tfrmcad_equipamento::Tfrmcad_equipamento(QWidget* parent)
    : TfrmCadastroSimples(QStringLiteral("frmcad_equipamento"), QStringLiteral("Cadastro de Equipamentos..."),
                          declaracaoEquipamento(), parent)
{
    edtdescricao->setMaximumLength(50);
    CampoReferencia cliente;
    cliente.cadastro = cadastros::cliente();
    cliente.coluna = QStringLiteral("CLIENTE");
    cliente.rotulo = QStringLiteral("Cliente");
    edtcliente = adicionarReferencia(cliente);
    edtcliente->setObjectName(QStringLiteral("edtcliente"));
    edtcliente->descriptionEdit()->setPlaceholderText(QStringLiteral("Razão Social/Nome do Cliente"));
    edtcliente->descriptionEdit()->setMinimumWidth(300);
    // Tied to the code edit, so an empty code stops the save and the message names this caption.
    exigirTexto(edtcliente->codeEdit(), QStringLiteral("Cliente do Equipamento"), QStringLiteral("CLIENTE"));
    recusarExclusaoSeReferenciado(QStringLiteral("IT_REQUISICAO_MATERIAL"), QStringLiteral("EQUIPAMENTO"),
                                  MensagemExclusaoEmUso({QStringLiteral("IT_REQUISICAO_MATERIAL")}));
    montar();
}
