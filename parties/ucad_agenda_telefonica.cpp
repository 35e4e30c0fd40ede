#include "parties/ucad_agenda_telefonica.h"

namespace {

// Area code of three digits; unfilled positions are stored as blanks.
const QString mascaraFone = QStringLiteral("(###) ####-####;1;_");

DeclaracaoCadastro declaracaoAgenda()
{
    DeclaracaoCadastro d;
    d.tabela = QStringLiteral("AGENDA_TELEFONICA");
    d.porEmpresa = false;
    d.descricao = QStringLiteral("NOME");
    d.rotuloDescricao = QStringLiteral("Nome do Contato");
    d.classeConsulta = QStringLiteral("Tfrmcons_agenda_telefonica");
    d.indiceNome = QStringLiteral("IDXNOME_CONTATO");
    d.registraHistorico = false;
    d.teclaHistoricoCliente = false;
    d.legendaLimpar = QStringLiteral("&Cancelar");
    d.passosSomenteNoCodigo = true;
    d.campos = {QStringLiteral("NOME"),      QStringLiteral("FANTASIA"), QStringLiteral("FONE_COMERCIAL"),
                QStringLiteral("FONE_RESIDENCIAL"), QStringLiteral("FAX"), QStringLiteral("CELULAR"),
                QStringLiteral("EMAIL"),     QStringLiteral("HOMEPAGE"), QStringLiteral("OBSERVACAO")};
    return d;
}

} // namespace

Tfrmcad_agenda_telefonica::Tfrmcad_agenda_telefonica(QWidget* parent)
    : TfrmCadastroBase(QStringLiteral("frmcad_agenda_telefonica"), QStringLiteral("Agenda Telefônica..."),
                       declaracaoAgenda(), parent)
{
    edtdescricao->setObjectName(QStringLiteral("edtNome"));

    // The trade name opens the contact lookup too.
    edtfantasia = adicionarTextoPesquisa(QStringLiteral("Fantasia / Sobrenome"), QStringLiteral("FANTASIA"));

    const auto fone = [this](const QString& rotulo, const QString& coluna) {
        ui::DataLineEdit* e = adicionarTexto(rotulo, coluna, ui::CharCase::Normal);
        e->setEditMask(mascaraFone);
        return e;
    };
    edtfone_comercial = fone(QStringLiteral("Fone Comercial"), QStringLiteral("FONE_COMERCIAL"));
    edtfone_residencial = fone(QStringLiteral("Fone Residencial"), QStringLiteral("FONE_RESIDENCIAL"));
    edtfax = fone(QStringLiteral("Fax"), QStringLiteral("FAX"));
    edtcelular = fone(QStringLiteral("Celular"), QStringLiteral("CELULAR"));
    edtemail = adicionarTexto(QStringLiteral("Email"), QStringLiteral("EMAIL"), ui::CharCase::Lower);
    edthomepage = adicionarTexto(QStringLiteral("Home Page"), QStringLiteral("HOMEPAGE"), ui::CharCase::Lower);
    meobservacao = adicionarMemo(QStringLiteral("Observação"), QStringLiteral("OBSERVACAO"));
    meobservacao->setObjectName(QStringLiteral("meobservacao"));
}
