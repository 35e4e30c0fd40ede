/*
 * Declares the registration screen and the lookup of the fields a correction letter can name, both
 * over CAMPOS_CARTA_CORRECAO_CTE and keyed by NUMERO without a company. Each hands a declaration
 * to its base class, which does the loading, saving and listing; the code here adds the extra
 * inputs, the default type and the refusal to delete a field in use.
 */
#include "transport/ucad_campos_carta_correcao_cte.h"

#include "platform/ui/data_controls.h"

namespace {

// Built before the screen itself exists, as an argument of the base constructor, so it can use
// nothing of the object.
DeclaracaoCadastro declaracaoCampos()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("CAMPOS_CARTA_CORRECAO_CTE");
    d.chave = QStringLiteral("NUMERO");
    d.porEmpresa = false;
    d.rotuloDescricao = QStringLiteral("Descrição do Campo");
    d.classeConsulta = QStringLiteral("Tfrmcons_campos_carta_correcao_cte");
    d.indiceNome = QStringLiteral("IDXDESC_CAMPO_CARTA_CORRECAO");
    // A new field starts as Varchar, which must stay one of the items given to cbtipo below.
    d.padroes = {{QStringLiteral("TIPO_CAMPO"), QStringLiteral("Varchar")}};
    d.topicoAjuda = 19;
    return d;
}

} // namespace

Tfrmcad_campos_carta_correcao_cte::Tfrmcad_campos_carta_correcao_cte(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmcad_campos_carta_correcao_cte"),
                       QStringLiteral("Cadastro dos Campos da Carta de Correção do CTe..."), declaracaoCampos(), parent)
{
    // The base's own code input is renamed to the key it holds here.
    edtCadastro->setObjectName(QStringLiteral("edtNumero"));
    lbCadastro->setText(QStringLiteral("Numero"));
    edtgrupo = adicionarTextoPesquisa(QStringLiteral("Grupo do Campo"), QStringLiteral("GRUPO_CAMPO"));
    edtgrupo->setObjectName(QStringLiteral("edtgrupo"));
    edtnome = adicionarTextoPesquisa(QStringLiteral("Nome do Campo"), QStringLiteral("NOME_CAMPO"));
    edtnome->setObjectName(QStringLiteral("edtnome"));
    cbtipo = new ui::DataComboBox(this);
    cbtipo->setObjectName(QStringLiteral("cbtipo"));
    cbtipo->setTextItems({QStringLiteral("Varchar"), QStringLiteral("Integer"), QStringLiteral("Double Precision"),
                          QStringLiteral("TimeStamp")});
    cbtipo->bind(dsquery, QStringLiteral("TIPO_CAMPO"));
    adicionarCampo(QStringLiteral("Tipo"), cbtipo);
    // A field the letters still name stays in the catalogue.
    recusarExclusaoSeReferenciado(QStringLiteral("IT_CARTA_CORRECAO_CTE"), QStringLiteral("CAMPO_CORRECAO"),
                                  QStringLiteral("Campo utilizado em Cartas de Correção. Impossível Excluir o "
                                                 "Registro."),
                                  false);
    // Called last, once the inputs and the deletion check have been added.
    montar();
}

// Static, because the constructor calls it to build the base's argument, before there is an
// object.
DeclaracaoConsulta Tfrmcons_campos_carta_correcao_cte::declaracao()
{
    DeclaracaoConsulta d;
    d.titulo = QStringLiteral("Consulta dos Campos da Carta de Correção do CTe");
    d.tabela = QStringLiteral("CAMPOS_CARTA_CORRECAO_CTE");
    d.chave = QStringLiteral("NUMERO");
    d.porEmpresa = false;
    const auto direita = Qt::AlignRight | Qt::AlignVCenter;
    d.colunas = {{QStringLiteral("NUMERO"), QStringLiteral("Número"), 70, direita},
                 {QStringLiteral("DESCRICAO"), QStringLiteral("Descrição do Campo"), 300},
                 {QStringLiteral("GRUPO_CAMPO"), QStringLiteral("Grupo do Campo"), 200},
                 {QStringLiteral("NOME_CAMPO"), QStringLiteral("Nome do Campo"), 200}};
    // F2 orders by description, F1 by number.
    d.ordens = {{QStringLiteral("DESCRICAO"), QStringLiteral("Consultar pelo Nome ( F2 )"), Qt::Key_F2}};
    // NUMERO is the key and not one of the listed orders, so its shortcut is given separately.
    d.teclaOrdemCodigo = Qt::Key_F1;
    // "*" and a text: the descriptions holding it, compared as a bound LIKE.
    d.contemComLike = true;
    d.leFiltro = false;
    return d;
}

Tfrmcons_campos_carta_correcao_cte::Tfrmcons_campos_carta_correcao_cte(QWidget* parent)
    : TfrmConsultaBase(QStringLiteral("frmcons_campos_carta_correcao_cte"), declaracao(), parent)
{
}
