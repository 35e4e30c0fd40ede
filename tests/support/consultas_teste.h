#pragma once
// One check for every table lookup a folder registers: through the form
// opener and the lookup protocol, the lookup lists the company's rows of its
// registry in name order (not another company's, not the inactive ones) and
// answers the code of the row chosen.
#include "frames/cadastros.h"
#include "frames/consulta_base.h"
#include "frames/formularios.h"
#include "frames/protocolo_pesquisa.h"
#include "frames/uconsulta.h"
#include "tests/support/scripted_dialogs.h"
#include "tests/support/tela_modal_teste.h"
#include "tests/support/telas_teste.h"
#include "platform/db/query.h"
#include "platform/db/transaction.h"

#include <QPushButton>
#include <QTableView>
#include <QTest>
#include <gtest/gtest.h>

namespace consultasteste {

// Types in the value prompt a lookup opens (it holds the key that opened
// it), then confirms it; rotulo receives the prompt's label.
inline testsupport::ScriptedDialogs::DialogHandler digitarNoPrompt(const QString& teclas, QString* rotulo = nullptr)
{
    return [teclas, rotulo](QDialog& d) {
        auto& prompt = dynamic_cast<TfrmConsulta&>(d);
        if (rotulo)
            *rotulo = RotuloPesquisa;
        prompt.show();
        QTest::keyClicks(prompt.edtprocura, teclas);
        QTest::keyClick(prompt.edtprocura, Qt::Key_Return);
        return prompt.result();
    };
}

// Answers the next lookup window that opens as its user does: Down until
// the row whose key (text or code) is `chave`, then Enter. *abriu tells that
// it opened.
inline void escolherPorTeclas(const QString& chave, bool* abriu)
{
    *abriu = false;
    telasteste::aoAbrirModal([chave, abriu](QWidget* janela) {
        auto* consulta = qobject_cast<TfrmConsultaBase*>(janela);
        ASSERT_NE(consulta, nullptr);
        *abriu = true;
        JanelaConsulta& j = consulta->janela();
        const auto atual = [&j] {
            const int l = j.currentRow();
            const QString texto = l < 0 ? QString() : j.chaveTexto(l);
            return texto.isEmpty() && l >= 0 ? QString::number(j.codigo(l)) : texto;
        };
        for (int i = 0; i < 50 && atual() != chave; ++i)
            QTest::keyClick(consulta->grade, Qt::Key_Down);
        EXPECT_EQ(atual(), chave);
        QTest::keyClick(consulta->grade, Qt::Key_Return);
    });
}

struct CasoConsulta {
    CadastroCodigo cadastro;  // the registry the lookup serves
    bool temInativo = false;  // the table has INATIVO ("2" hidden)
};

inline void inserir(const db::Database& banco, const CadastroCodigo& c, int empresa, const QVariant& codigo,
                    const QString& nome, const QString& inativo = {})
{
    db::Transaction tr(banco);
    QStringList colunas{c.colunaCodigo, c.colunaNome};
    if (c.porEmpresa)
        colunas << QStringLiteral("EMPRESA");
    if (!inativo.isEmpty())
        colunas << QStringLiteral("INATIVO");
    QStringList marcas;
    for (int i = 0; i < colunas.size(); ++i)
        marcas << QStringLiteral(":P%1").arg(i);
    db::Query q(tr, QStringLiteral("UPDATE OR INSERT INTO %1 (%2) VALUES (%3) MATCHING (%4)")
                        .arg(c.tabela, colunas.join(", "), marcas.join(", "),
                             c.porEmpresa ? c.colunaCodigo + ", EMPRESA" : c.colunaCodigo));
    q.setValue("P0", codigo);
    q.setString("P1", nome);
    if (c.porEmpresa)
        q.setInt("P2", empresa);
    if (!inativo.isEmpty())
        q.setString(QStringLiteral("P%1").arg(colunas.size() - 1), inativo);
    q.execute();
    tr.commit();
}

// empresa: the company of the test (EmpresaAtual); outraEmpresa a company
// whose rows must never show.
inline void verificarConsultas(const db::Database& banco, int empresa, int outraEmpresa,
                               const std::vector<CasoConsulta>& casos)
{
    for (const CasoConsulta& caso : casos) {
        const CadastroCodigo& c = caso.cadastro;
        SCOPED_TRACE(c.classeConsulta.toStdString());
        ASSERT_TRUE(FormularioRegistrado(c.classeConsulta));
        // Shared tables get codes no real row uses.
        const auto codigo = [&](int n) -> QVariant {
            if (c.codigoTexto)
                return QStringLiteral("0%1.01").arg(n);
            return c.porEmpresa ? n : 99000000 + n;
        };
        inserir(banco, c, empresa, codigo(2), QStringLiteral("ZQX BETA"));
        inserir(banco, c, empresa, codigo(1), QStringLiteral("ZQX ALFA"));
        if (caso.temInativo)
            inserir(banco, c, empresa, codigo(3), QStringLiteral("ZQX ALFB"), QStringLiteral("2"));
        if (c.porEmpresa)
            inserir(banco, c, outraEmpresa, codigo(4), QStringLiteral("ZQX AAA"));

        QStringList listados;
        const auto escolherSegunda = [&](TfrmConsultaBase& tela) {
            JanelaConsulta& j = tela.janela();
            const int coluna = j.columnIndex(c.colunaNome);
            for (int i = 0; i < j.rowCount() && i < 2; ++i)
                listados << j.value(i, coluna).toString();
            tela.grade->setCurrentIndex(tela.modelo().index(1, 0));
            tela.btnVoltar->click();
        };
        PedidoPesquisa pedido;
        pedido.modo = QStringLiteral("n");
        pedido.texto = QStringLiteral("ZQX");
        pedido.indiceNome = c.indiceNome;
        pedido.indiceAlternativo = c.indiceAlternativo;
        const RespostaPesquisa r =
            Pesquisar(pedido, [&] {
                telasteste::abrirModal<TfrmConsultaBase>(c.classeConsulta, escolherSegunda);
            });
        EXPECT_EQ(listados, (QStringList{"ZQX ALFA", "ZQX BETA"}));
        if (c.codigoTexto)
            EXPECT_EQ(r.texto, codigo(2).toString());
        else
            EXPECT_EQ(r.codigo, codigo(2).toInt());
    }
}

// A search typed into a lookup's grid as the user does: a function key
// first when given (ticking a box), the first character into the grid, the
// rest into the value prompt; then the message told (empty: none) and the
// current row's value of `coluna`.
struct BuscaDigitada {
    int tecla = 0;
    const char* digitado = "";
    const char* mensagem = "";
    int valor = 0;
};
inline void verificarBuscasDigitadas(TfrmConsultaBase& tela, const char* coluna,
                                     std::initializer_list<BuscaDigitada> casos)
{
    testsupport::ScriptedDialogs dialogos;
    for (const BuscaDigitada& k : casos) {
        SCOPED_TRACE(k.digitado);
        dialogos.clear();
        if (k.tecla)
            QTest::keyClick(tela.grade, Qt::Key(k.tecla));
        const QString texto = QString::fromUtf8(k.digitado);
        dialogos.onDialog(digitarNoPrompt(texto.mid(1)));
        const QString mensagem = QString::fromUtf8(k.mensagem);
        if (!mensagem.isEmpty())
            dialogos.answerOk();
        QTest::keyClicks(tela.grade, texto.left(1));
        EXPECT_EQ(mensagem.isEmpty() ? QString() : dialogos.lastText(), mensagem);
        EXPECT_EQ(tela.janela().value(tela.janela().currentRow(), tela.janela().columnIndex(QString::fromLatin1(coluna)))
                      .toInt(),
                  k.valor);
    }
}

} // namespace consultasteste
