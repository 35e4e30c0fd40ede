#pragma once

// Titles, files and position checks shared by the remittance and return tests.

#include "collection_engine/arquivo_banco.h"
#include "collection_engine/layouts_remessa.h"
#include "collection_engine/vqCobranca.h"

#include "verificacao.h"

#include <gtest/gtest.h>

#include <QFile>
#include <QTemporaryDir>

#include <functional>
#include <initializer_list>
#include <utility>
#include <vector>

namespace fixtura {

// A title of the given bank with every field the writers read filled in.
inline TvqTitulo Titulo(const QString& banco, const QString& nossoNumero, double valor)
{
    TvqTitulo t;
    t.Cedente.ContaBancaria.Banco.SetCodigo(banco);
    t.Cedente.ContaBancaria.CodigoAgencia = "1234";
    t.Cedente.ContaBancaria.DigitoAgencia = "5";
    t.Cedente.ContaBancaria.NumeroConta = "67890";
    t.Cedente.ContaBancaria.DigitoConta = "1";
    t.Cedente.CodigoCedente = "445566";
    t.Cedente.DigitoCodigoCedente = "7";
    t.Cedente.Nome = "Confecções Líder Ltda";
    t.Cedente.TipoInscricao = tiPessoaJuridica;
    t.Cedente.NumeroCPFCGC = "12345678000199";
    t.Sacado.Nome = "José da Silva";
    t.Sacado.TipoInscricao = tiPessoaFisica;
    t.Sacado.NumeroCPFCGC = "12345678909";
    t.Sacado.Endereco.Rua = "Rua São João";
    t.Sacado.Endereco.Numero = "100";
    t.Sacado.Endereco.Complemento = "apto 2";
    t.Sacado.Endereco.Bairro = "Centro";
    t.Sacado.Endereco.Cidade = "Maringá";
    t.Sacado.Endereco.SetEstado("PR");
    t.Sacado.Endereco.SetCEP("87013");
    t.NossoNumero = nossoNumero;
    t.SeuNumero = "SN" + nossoNumero;
    t.NumeroDocumento = "NF" + nossoNumero;
    t.EspecieDocumento = edDuplicataMercantil;
    t.DataDocumento = QDate(2025, 3, 1);
    t.DataVencimento = QDate(2025, 3, 31);
    t.ValorDocumento = valor;
    return t;
}

inline TvqCobranca Cobranca(TLayoutArquivo layout, std::initializer_list<TvqTitulo> titulos)
{
    TvqCobranca c;
    c.LayoutArquivo = layout;
    c.NumeroArquivo = 42;
    c.DataArquivo = QDateTime(QDate(2025, 3, 2), QTime(14, 5, 9));
    for (const TvqTitulo& t : titulos)
        c.Titulos.Adicionar(t);
    return c;
}

// A record of `tamanho` blanks with texts at the given 1-based positions, as
// a bank writes its return files.
inline QString Montar(int tamanho, std::initializer_list<std::pair<int, QString>> campos)
{
    QString linha(tamanho, u' ');
    for (const auto& [posicao, texto] : campos)
        linha.replace(posicao - 1, texto.size(), texto);
    return linha.left(tamanho);
}

// A CNAB 400 file as the bank numbers it: every record's sequence number in
// 395-400, the trailer's being the count of records.
inline QStringList Numerar(QStringList linhas)
{
    for (int i = 0; i < linhas.size(); ++i)
        linhas[i] = linhas[i].leftJustified(400, u' ').replace(394, 6, QString::number(i + 1).rightJustified(6, u'0'));
    return linhas;
}

// The field at 1-based inclusive positions, as the layouts give them.
inline QString Pos(const QString& registro, int de, int ate)
{
    return registro.mid(de - 1, ate - de + 1);
}

// Blanks, zeros and a text left-aligned in blanks, to write expected fields.
inline QString B(int n) { return QString(n, u' '); }
inline QString Z(int n) { return QString(n, u'0'); }
inline QString E(const char* texto, int n) { return QString::fromUtf8(texto).leftJustified(n, u' '); }

// One expected field of one record: positions as the layout tables give them.
struct Campo {
    int de;
    int ate;
    QString esperado;
};

// Checks the fields of a record and that they cover it from position 1 to
// its end, so a table that forgets a field fails.
inline void ConferirRegistro(const QString& registro, const std::vector<Campo>& campos, bool completo = true)
{
    int proxima = 1;
    for (const Campo& c : campos) {
        EXPECT_EQ(c.esperado.size(), c.ate - c.de + 1) << "tabela do teste, posições " << c.de << "-" << c.ate;
        EXPECT_EQ(Pos(registro, c.de, c.ate), c.esperado) << "posições " << c.de << "-" << c.ate;
        if (completo)
            EXPECT_EQ(c.de, proxima) << "tabela do teste salta posições antes de " << c.de;
        proxima = c.ate + 1;
    }
    if (completo)
        EXPECT_EQ(proxima, registro.size() + 1) << "tabela do teste não chega ao fim do registro";
}
inline void ConferirRegistro(const QString& registro, std::initializer_list<Campo> campos, bool completo = true)
{
    ConferirRegistro(registro, std::vector<Campo>(campos), completo);
}

// Writes the collection's remittance through the engine and returns its
// records, checking that every one has `tamanho` characters and ends in CR LF.
inline QStringList GerarArquivo(TvqCobranca& c, int tamanho)
{
    QTemporaryDir dir;
    c.NomeArquivo = dir.filePath("remessa.rem");
    EXPECT_TRUE(c.GerarRemessa());
    QFile f(c.NomeArquivo);
    EXPECT_TRUE(f.open(QIODevice::ReadOnly));
    const QByteArray bytes = f.readAll();
    EXPECT_TRUE(bytes.endsWith("\r\n"));
    EXPECT_EQ(bytes.count("\r\n"), bytes.count('\n'));
    QStringList linhas = QString::fromLatin1(bytes).split("\r\n");
    EXPECT_EQ(linhas.takeLast(), QString());
    for (const QString& l : linhas)
        EXPECT_EQ(l.size(), tamanho) << l.toStdString();
    // Every file a test writes passes its bank's layout table, all faults listed.
    const layout_cnab::Layout* tabela =
        TabelaRemessa(c.Titulos.ObterTitulo(0).Cedente.ContaBancaria.Banco.Codigo(), tamanho == 240 ? laCNAB240 : laCNAB400);
    EXPECT_NE(tabela, nullptr);
    if (tabela)
        for (const layout_cnab::Falha& f : layout_cnab::ValidarArquivo(*tabela, linhas))
            ADD_FAILURE() << tabela->nome.toStdString() << ": " << f.Mensagem().toStdString();
    return linhas;
}

// The message the engine raises, with the proof that no file was written.
inline QString RecusaSemArquivo(TvqCobranca& c)
{
    QTemporaryDir dir;
    c.NomeArquivo = dir.filePath("recusa.rem");
    QString mensagem = QStringLiteral("<nada levantado>");
    try {
        c.GerarRemessa();
    } catch (const EvqCobranca& e) {
        mensagem = e.Mensagem();
    }
    EXPECT_FALSE(QFile::exists(c.NomeArquivo)) << mensagem.toStdString();
    return mensagem;
}

// The message of the engine's refusal, or a marker when nothing was raised.
inline QString mensagemDe(const std::function<void()>& f)
{
    try {
        f();
    } catch (const EvqCobranca& e) {
        return e.Mensagem();
    }
    return QStringLiteral("<nada levantado>");
}

} // namespace fixtura
